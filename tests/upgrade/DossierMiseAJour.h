#pragma once
// A firm with the dossier ADUPONT made from the templates, whose accounting base is upgraded by a
// script of the test's own (the base is at 458; each run adds one section of the test's lines).

#include "ContexteCabinet.h"

#include "U_ZUBQuery.h"

class DossierMiseAJour : public ContexteCabinet {
protected:
    void SetUp() override
    {
        ContexteCabinet::SetUp();
        BaseEssai = Racine.filePath(QStringLiteral("Base"));
        QDir().mkpath(BaseEssai);
        for (const char* fichier : {"DB_C_COMMUN.STRUCT", "DB_D_COMPTA.STRUCT", "DB_C_COMPTA.STRUCT", "DB_D_REVISION.STRUCT",
                                     "DB_C_REVISION.STRUCT", "donnees.ver"})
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
    // lines; with Erreurs, the count of failed commands the run must end with.
    void MettreAJour(const QStringList& Lignes, int Version = 459, int Erreurs = 0)
    {
        MettreAJourBase(*Compta, Fichier, QStringLiteral("D_COMPTA"), Lignes, Version, Erreurs);
    }

    // The same on the dossier's review base, one section above its stored version.
    void MettreAJourRevision(TZUBDataBase& Revision, const QStringList& Lignes, int Erreurs = 0)
    {
        const QString fichier = QDir(Donnees).filePath(QStringLiteral("ADUPONT/D_REVISION.MDB"));
        InitBDD(&Revision, fichier, false);
        const int version = NumVersionBase(QStringLiteral("DB_D_REVISION"), QString()) + 1;
        MettreAJourBase(Revision, fichier, QStringLiteral("D_REVISION"), Lignes, version, Erreurs);
    }

    void MettreAJourBase(TZUBDataBase& Base, const QString& Chemin, const QString& Nom, const QStringList& Lignes, int Version, int Erreurs)
    {
        QFile script(QDir(BaseEssai).filePath(QStringLiteral("DB_%1.ver").arg(Nom)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write((QStringList{QStringLiteral("%1=%2").arg(Nom, QString::number(Version)), QStringLiteral("#%1").arg(Version)} + Lignes)
                         .join(QStringLiteral("\r\n"))
                         .toLatin1()
                     + "\r\n");
        script.close();
        Base.Close();
        InitBDDAvecMiseAJour(&Base, Chemin);
        EXPECT_EQ(NumVersionBase(QStringLiteral("DB_") + Nom, QString()), Version);
        const QString bilan = QStringLiteral("(%1) : %2 commande(s) en erreur").arg(Nom.toLower(), QString::number(Erreurs));
        EXPECT_EQ(Rapport().contains(QStringLiteral("commande(s) en erreur")), Erreurs > 0) << Rapport().toStdString();
        if (Erreurs > 0) {
            EXPECT_TRUE(Rapport().contains(bilan)) << Rapport().toStdString();
        }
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
