#pragma once
// A firm whose commons are upgraded by a script of the test's own: one section above the
// commons' stored version, made of the test's lines.

#include "ContexteCabinet.h"

#include "U_ZUBQuery.h"

class CommunMiseAJour : public ContexteCabinet {
protected:
    void SetUp() override
    {
        ContexteCabinet::SetUp();
        BaseEssai = Racine.filePath(QStringLiteral("Base"));
        QDir().mkpath(BaseEssai);
        for (const char* fichier : {"DB_C_COMMUN.STRUCT", "DB_C_COMPTA.STRUCT", "DB_C_REVISION.STRUCT", "donnees.ver"})
            ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QString::fromLatin1(fichier)), QDir(BaseEssai).filePath(QString::fromLatin1(fichier))));
        ZUBParametre::Initialiser(QStringList{QStringLiteral("/REPBASE=") + BaseEssai});
        Communs = &Base(QStringLiteral("DB_C_COMMUN"));
        InitBDD(Communs, Fichier(), false);
    }

    QString Fichier() const { return QDir(Commun).filePath(QStringLiteral("C_COMMUN.MDB")); }
    void Sql(const QString& Requete) { ZUBBdd::ExecuterSQL(*Communs, Requete); }

    // No command of the section may fail.
    void MettreAJour(const QStringList& Lignes) { MettreAJourBase(*Communs, Fichier(), QStringLiteral("C_COMMUN"), Lignes); }

    // The same on the accounting commons (Base, of alias "DB_C_COMPTA", is closed and reopened).
    void MettreAJourCompta(TZUBDataBase& Base, const QStringList& Lignes)
    {
        InitBDD(&Base, QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB")), false);
        MettreAJourBase(Base, QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB")), QStringLiteral("C_COMPTA"), Lignes);
    }

    void MettreAJourBase(TZUBDataBase& Base, const QString& Chemin, const QString& Nom, const QStringList& Lignes)
    {
        const int version = NumVersionBase(QStringLiteral("DB_") + Nom, QString()) + 1;
        QFile script(QDir(BaseEssai).filePath(QStringLiteral("DB_%1.ver").arg(Nom)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write((QStringList{QStringLiteral("%1=%2").arg(Nom, QString::number(version)), QStringLiteral("#%1").arg(version)} + Lignes)
                         .join(QStringLiteral("\r\n"))
                         .toLatin1()
                     + "\r\n");
        script.close();
        Base.Close();
        InitBDDAvecMiseAJour(&Base, Chemin);
        EXPECT_EQ(NumVersionBase(QStringLiteral("DB_") + Nom, QString()), version);
        EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
    }

    // The first column of each row.
    QStringList Lignes(const QString& Requete)
    {
        QStringList lignes;
        auto requete = ZUBBdd::CreerRequete(*Communs, Requete, true);
        for (requete->First(); !requete->Eof(); requete->Next())
            lignes << requete->Fields(0).AsString();
        return lignes;
    }

    QString BaseEssai;
    TZUBDataBase* Communs = nullptr;
};
