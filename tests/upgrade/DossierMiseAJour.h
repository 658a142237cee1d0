#pragma once
// A firm with the dossier ADUPONT made from the templates, whose accounting base is upgraded by a
// script of the test's own (the base is at 453; each run adds one section of the test's lines).

#include "ContexteCabinet.h"

#include "U_ZUBQuery.h"

class DossierMiseAJour : public ContexteCabinet {
protected:
    void SetUp() override
    {
        ContexteCabinet::SetUp();
        BaseEssai = Racine.filePath(QStringLiteral("Base"));
        QDir().mkpath(BaseEssai);
        for (const char* fichier : {"DB_C_COMMUN.STRUCT", "DB_D_COMPTA.STRUCT", "DB_C_COMPTA.STRUCT", "donnees.ver"})
            ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QString::fromLatin1(fichier)),
                                    QDir(BaseEssai).filePath(QString::fromLatin1(fichier))));
        ZUBParametre::Initialiser(QStringList{QStringLiteral("/REPBASE=") + BaseEssai});
        Communs = &Base(QStringLiteral("DB_C_COMMUN"));
        InitBDD(Communs, QDir(Commun).filePath(QStringLiteral("C_COMMUN.MDB")), false);
        // Kept open: the dossier gate reads the dossier from the commons.
        CreerDossier(*Communs, QStringLiteral("A"), QStringLiteral("DUPONT"), QString());
        Fichier = QDir(Donnees).filePath(QStringLiteral("ADUPONT/D_COMPTA.MDB"));
        Compta = &Base(QStringLiteral("DB_D_COMPTA"));
        InitBDD(Compta, Fichier, false);
    }

    void Sql(const QString& Requete) { ZUBBdd::ExecuterSQL(*Compta, Requete); }
    void SqlCommun(const QString& Requete) { ZUBBdd::ExecuterSQL(*Communs, Requete); }

    // Runs the script's section #Version (the base stands at the one before) made of these
    // lines; no command may fail.
    void MettreAJour(const QStringList& Lignes, int Version = 454)
    {
        QFile script(QDir(BaseEssai).filePath(QStringLiteral("DB_D_COMPTA.ver")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write((QStringList{QStringLiteral("D_COMPTA=%1").arg(Version), QStringLiteral("#%1").arg(Version)} + Lignes).join(QStringLiteral("\r\n")).toLatin1()
                     + "\r\n");
        script.close();
        Compta->Close();
        InitBDDAvecMiseAJour(Compta, Fichier);
        EXPECT_EQ(NumVersionBase(QStringLiteral("DB_D_COMPTA"), QString()), Version);
        EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
    }

    // The rows of a query, their values joined by "|".
    QStringList Lignes(const QString& Requete)
    {
        QStringList lignes;
        auto requete = ZUBBdd::CreerRequete(*Compta, Requete, true);
        for (requete->First(); !requete->Eof(); requete->Next()) {
            QStringList valeurs;
            for (int i = 0; i < requete->FieldCount(); ++i)
                valeurs << requete->Fields(i).AsString();
            lignes << valeurs.join(u'|');
        }
        return lignes;
    }

    QString BaseEssai;
    QString Fichier;
    TZUBDataBase* Communs = nullptr;
    TZUBDataBase* Compta = nullptr;
};
