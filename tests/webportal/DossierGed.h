#pragma once
// A dossier of the accounting tests (firm "A", dossier "123") described to the document store: a
// fake document-management program, the platform's stand-in whose store knows the dossier, and the
// dossier's platform company. The error lists shown are kept in Listes, "title:line|line"; the
// applications in use are put back after each test.

#include "../entries/DossierEcritures.h"
#include "ProgrammeGedFactice.h"

#include "D_BDDCompta.h"
#include "U_Appli.h"
#include "U_ZUBParametre.h"
#include "UqaClientFactice.h"

#include <QTemporaryDir>

template <class Contexte>
class DossierGed : public DossierEcritures<Contexte> {
protected:
    void SetUp() override
    {
        DossierEcritures<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        ZUBParametre::Initialiser({});
        FApplis = AppliEnCours();
        Programme = std::make_unique<TProgrammeGedFactice>();
        DataModuleBDDCompta().CodeSocieteUqa = QStringLiteral("SOC1");
        ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("UPDATE DOSSIER SET DOS_RS = 'Dupont & Fils <SARL>', DOS_CEE = '12', "
                                                          "DOS_SIREN = '123456789', DOS_TYPE_AU = 'N', DOS_FORCER_CAB_CODE = 'N' WHERE DOS_CODE = '123'"));
        auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
        Plateforme = &bibliotheque->Plateforme();
        Plateforme->Ged.Dossiers << QStringLiteral("123");
        Plateforme->Ged.Exercices.insert(QStringLiteral("2024"), QStringLiteral("EX24"));
        DefinirBibliothequeUqaClient(std::move(bibliotheque));
        ServicesDossierCompta().AfficherListeErreurs = [this](const QString& Titre, const QStringList& Lignes) {
            Listes << Titre + u':' + Lignes.join(u'|');
        };
    }
    void TearDown() override
    {
        ServicesDossierCompta().AfficherListeErreurs = nullptr;
        DefinirAppliEnCours(FApplis);
        DataModuleBDDCommun().EnregDossier().ADR_CODE.clear();
        DefinirBibliothequeUqaClient(nullptr);
        Programme.reset();
        ParametrageCommun().Vider();
        ZUBParametre::Finaliser();
        DossierEcritures<Contexte>::TearDown();
    }

    QString Fichier(const char* Nom)
    {
        const QString chemin = Pieces.filePath(QString::fromLatin1(Nom));
        TProgrammeGedFactice::Ecrire(chemin, "%PDF-1.4");
        return chemin;
    }

    std::unique_ptr<TProgrammeGedFactice> Programme;
    TPlateformeFactice* Plateforme = nullptr;
    QStringList Listes;
    QTemporaryDir Pieces;

private:
    TAppli FApplis;
};

using MoteursFichiers = ::testing::Types<ContexteJet>;
