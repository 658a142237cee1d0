#pragma once
// A firm made by the firm maker with the payroll dossier DUPONT over 2023, 2024 and 2025, the
// payroll installed as the environment's module, and the statements a test runs on the firm's
// payroll files before it opens the firm.

#include "CabinetTest.h"
#include "D_BDDPaie.h"
#include "U_MajPaie.h"
#include "U_OuvertureDossier.h"
#include "U_OuvrirCabinet.h"
#include "U_ModulesDonnees.h"
#include "U_PaieInitialisation.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"

#include <QStringList>

class TCabinetPaie : public TCabinetTest {
public:
    explicit TCabinetPaie(const QList<int>& Millesimes = {2023, 2024, 2025})
    {
        TDescriptionCabinet description = DescriptionTest(QString());
        description.Dossiers[0].MillesimesPaie = Millesimes;
        description.Collaborateurs << TCollaborateurFabrique{QStringLiteral("PAUL"), QStringLiteral("MARTIN Paul"),
                                                             QStringLiteral("paul"), QStringLiteral("ADMI")};
        Creer(description);
        Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin"), QStringLiteral("/BASEMTLOCALE-")});
        InitialiserPaie();
    }
    ~TCabinetPaie()
    {
        if (DataModuleBDDPaieExiste()) {
            DataModuleBDDPaie().FermerDossier();
            DataModuleBDDPaie().FermerCommun();
        }
        LibererDataModuleBDDPaie();
        DefinirModulePaie(nullptr);
        DefinirRapportPaie(nullptr);
    }

    // Runs statements on a payroll file of the firm ("Commun/C_PAIE.MDB" ...) with its structure.
    void Executer(const QString& Fichier, const QString& Structure, const QStringList& Requetes)
    {
        TZUBDataBase base(QStringLiteral("DB_TEST_PAIE"));
        base.SetDatabaseName(QStringLiteral("DB_TEST_PAIE"));
        base.SetRepertoireStructure(Chemin(QStringLiteral("Programme/Base")));
        base.SetNomFichierStruct(Structure);
        base.CreerMoteur(TTypeMoteurZUB::Jet, Chemin(Fichier));
        base.Open();
        for (const QString& requete : Requetes) ZUBBdd::ExecuterSQL(QStringLiteral("DB_TEST_PAIE"), requete);
        base.Close();
    }
    void ExecuterCommunPaie(const QStringList& Requetes)
    {
        Executer(QStringLiteral("Commun/C_PAIE.MDB"), QStringLiteral("DB_C_PAIE.STRUCT"), Requetes);
    }
    void ExecuterLivre(const QStringList& Requetes)
    {
        Executer(QStringLiteral("Commun/C_PAIEMT.MDB"), QStringLiteral("DB_C_PAIEMT.STRUCT"), Requetes);
    }
    // A payroll file of the firm opened for reading under the alias DB_TEST_LECTURE.
    class TLecture {
    public:
        TLecture(TCabinetPaie& Cabinet, const QString& Fichier, const QString& Structure)
            : FBase(QStringLiteral("DB_TEST_LECTURE"))
        {
            FBase.SetDatabaseName(QStringLiteral("DB_TEST_LECTURE"));
            FBase.SetRepertoireStructure(Cabinet.Chemin(QStringLiteral("Programme/Base")));
            FBase.SetNomFichierStruct(Structure);
            FBase.CreerMoteur(TTypeMoteurZUB::Jet, Cabinet.Chemin(Fichier));
            FBase.Open();
        }
        ~TLecture() { FBase.Close(); }
        QStringList Lignes(const QString& Requete) { return TCabinetPaie::Lignes(QStringLiteral("DB_TEST_LECTURE"), Requete); }

    private:
        TZUBDataBase FBase;
    };

    // The rows of a request on an open alias, one line each, columns joined by "|".
    static QStringList Lignes(const QString& Base, const QString& Requete)
    {
        QStringList lignes;
        const auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
        for (requete->First(); !requete->Eof(); requete->Next()) {
            QStringList colonnes;
            for (int i = 0; i < requete->FieldCount(); ++i)
                colonnes << (requete->Fields(i).IsNull() ? QStringLiteral("NULL") : requete->Fields(i).AsString());
            lignes << colonnes.join(u'|');
        }
        return lignes;
    }
};

// The firm opened with the payroll application.
inline bool OuvrirCabinetPaie()
{
    TOuvrirCabinet ouverture;
    ouverture.Appli = {aPaie};
    return ouverture.Executer();
}

// The payroll dossier DUPONT opened on a year.
inline void OuvrirDossierPaie(int Millesime)
{
    DataModuleBDDPaie().Millesime = Millesime;
    OuvrirDossier(QStringLiteral("DUPONT"), TAppli{aPaie}, false, false, true, false, false);
}
