#pragma once
// The interface import on an open dossier of the entries tests (exercise 2024 in euros, firm "A",
// dossier "123", on each engine): interface records built from the layouts, and an importer
// whose record handlers the tests call one line at a time, as the passes of the import do.

#include "../entries/DossierEcritures.h"

#include "CodePage.h"
#include "D_BDDCommun.h"
#include "JetConnexion.h"
#include "U_IntMelix.h"
#include "U_GenEcrLocal.h"
#include "U_IntMelixCompta.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBQuery.h"

#include <QFile>

#include <initializer_list>
#include <utility>

// A record of the layout as the import reads it from a file: each field its value (blank when
// not given) padded to its width, the type field its default; written as OEM bytes, read as ANSI.
inline QString Enregistrement(TEnregistrement Layout, const QList<std::pair<const char*, QString>>& Valeurs)
{
    QString ligne;
    for (const TChamp& champ : Layout) {
        QString valeur = QString::fromLatin1(champ.ValDef);
        if (&champ != &Layout.front())
            valeur.clear();
        for (const auto& [nom, texte] : Valeurs)
            if (qstrcmp(nom, champ.Src) == 0)
                valeur = texte;
        ligne += valeur.leftJustified(champ.Taille, u' ', true);
    }
    return CodePage::DecoderAnsi(CodePage::EncoderOem(ligne));
}

// A trigger of the dossier's database that refuses every row of Table on 471, created beside
// the engine (and dropped with Creer false).
inline void Refuser471(ContexteJet& Contexte, bool Creer, const QString& Table = QStringLiteral("LIGNE_ECRITURE"))
{
    JetConnexion connexion;
    ASSERT_TRUE(connexion.Ouvrir(Contexte.Chemin));
    connexion.DefinirTraduction(false);
    const QString requete = Creer ? QStringLiteral("CREATE TRIGGER refus_471 BEFORE INSERT ON %1 WHEN NEW.CPT_CODE = '471' "
                                                   "BEGIN SELECT RAISE(ABORT, 'refus du 471'); END")
                                        .arg(Table)
                                  : QStringLiteral("DROP TRIGGER refus_471");
    ASSERT_GE(connexion.Executer(requete), 0) << connexion.DerniereErreur().toStdString();
}

inline void Refuser471(ContexteMariaDB&, bool Creer, const QString& Table = QStringLiteral("LIGNE_ECRITURE"))
{
    TZUBConnexionMySQL connexion(ContexteMariaDB::Parametres(ContexteMariaDB::Schema));
    connexion.Executer(Creer ? QStringLiteral("CREATE TRIGGER refus_471 BEFORE INSERT ON %1 FOR EACH ROW BEGIN IF "
                                              "NEW.CPT_CODE = '471' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                              "'refus du 471'; END IF; END")
                                   .arg(Table)
                             : QStringLiteral("DROP TRIGGER refus_471"));
}

// The importer with its handlers and state open to the tests.
class TImportEssai : public TImportationComptaMelix {
public:
    using TImportation::DossierCourant;
    using TImportation::ListeAvert;
    using TImportation::ListeErr;
    using TImportation::NbLignesBanqTiers;
    using TImportation::NbLignesBanqTiersMaj;
    using TImportation::NbLignesTiers;
    using TImportation::NbLignesTiersMaj;
    using TImportation::Observation;
    using TImportationComptaMelix::AjouterObservation;
    using TImportationComptaMelix::CptCodeRev;
    using TImportationComptaMelix::DernierTiers;
    using TImportationComptaMelix::DossierVide;
    using TImportationComptaMelix::EcrireObservation;
    using TImportationComptaMelix::ImporterBalanceArchivee;
    using TImportationComptaMelix::ImporterBanqueDossier;
    using TImportationComptaMelix::ImporterBanqueTiers;
    using TImportationComptaMelix::ImporterCompte;
    using TImportationComptaMelix::ImporterDossier;
    using TImportationComptaMelix::ImporterJournal;
    using TImportationComptaMelix::ImporterLienGED;
    using TImportationComptaMelix::PremierPassageGED;
    using TImportation::PremierPassGed;
    using TImportation::TypeGOk;
    using TImportationComptaMelix::ImporterNoteCompte;
    using TImportationComptaMelix::ImporterRapprochement;
    using TImportationComptaMelix::ImporterRegroupement;
    using TImportationComptaMelix::ImporterTiers;
    using TImportationComptaMelix::ImporterUnite;
    using TImportationComptaMelix::InfosAnalytique;
    using TImportationComptaMelix::KbmMemTableRqArchivage;
    using TImportationComptaMelix::ListeInsertBanque;
    using TImportationComptaMelix::ListeInsertRegroupement;
    using TImportationComptaMelix::ListeInsertUnite;
    using TImportationComptaMelix::ListeRequetesRapprochement;
    using TImportationComptaMelix::SupprimerEcrituresReference;

    // What the first pass prepares before its records: the archive tables and the reference lists.
    void Preparer()
    {
        OuvrirTablesArchivage();
        ChargerListesReference();
    }
    void SetNumLgn(int Valeur) { NumLgn = Valeur; }
    void SetPremiereLigneTypeO(bool Valeur) { PremiereLigneTypeO = Valeur; }
};

// The importer as a whole file runs it: its in-memory generators synchronise on the connection
// OuvrirBaseSynchro opens, and the dossier's balance mark is noted before each line is handled.
class TImportFichierEssai : public TImportEssai {
public:
    TOuvrirBaseSynchro OuvrirBaseSynchro;
    QStringList MarquesPendantLImport;

protected:
    void AvantLecture() override
    {
        TImportEssai::AvantLecture();
        for (IGenererEcriture* g : {static_cast<IGenererEcriture*>(GE_NetNp1.get()), static_cast<IGenererEcriture*>(GE_Histo.get())})
            if (auto* locale = dynamic_cast<TGenererEcritureLocale*>(g); locale && OuvrirBaseSynchro)
                locale->SetOuvrirBaseSynchro(OuvrirBaseSynchro);
    }
    void RecupererLigne(QString& Ligne) override
    {
        auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                            QStringLiteral("SELECT PAR_RECALCULER_BALANCE FROM PARAMETRE_COMPTA"), true);
        MarquesPendantLImport << requete->Fields(0).AsString();
        TImportEssai::RecupererLigne(Ligne);
    }
};

template <class Contexte>
class DossierImport : public DossierEcritures<Contexte> {
protected:
    void SetUp() override
    {
        DossierEcritures<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->Ouvrir();
        // The end of a file and the identity record reload the dossier's row of the firm's commons.
        DataModuleBDDCommun().EnregCabinet().CAB_CODE = QStringLiteral("A");
        Import = std::make_unique<TImportEssai>();
        Import->SetErreurs(&CompteRendu);
        Import->Preparer();
    }
    void TearDown() override
    {
        Import.reset();
        DossierEcritures<Contexte>::TearDown();
    }

    // A balanced entry of the month of 2024 with that reference, written through the generator;
    // its code.
    int Ecrire(const QString& Reference = QStringLiteral("R1"), int Mois = 3)
    {
        auto g = this->NouveauGenerateur();
        EXPECT_EQ(g->InitEcriture(2024, static_cast<quint8>(Mois), u'E', QStringLiteral("OD"), false, Reference,
                                  QString(), tesImport, 0, 0),
                  eeOk);
        EXPECT_EQ(this->Ligne(*g, 15, "512000", "0", "80"), eeOk);
        EXPECT_EQ(this->Ligne(*g, 15, "606100", "80", "0"), eeOk);
        EXPECT_EQ(g->Valider(true), eeOk);
        return g->Ecriture().ECR_CODE;
    }

    // The firm's functions as the commons module loads them, the right to import included; with no
    // collaborator declared, every collaborator holds it.
    void AutoriserImport() { AutoriserFonction("TRST"); }
    void AutoriserFonction(const char* Fonction)
    {
        TMemDataSet& fonctions = DataModuleBDDCommun().kbmMemTableFONCTION;
        if (!fonctions.Active()) {
            fonctions.AddField(QStringLiteral("FONC_CODE"), ftString, 4);
            fonctions.AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("FONC_CODE"), ixPrimary);
            fonctions.SetIndexName(QStringLiteral("PrimaryKey"));
            fonctions.Open();
        }
        fonctions.Append();
        fonctions.FieldByName(QStringLiteral("FONC_CODE")).SetAsString(QString::fromLatin1(Fonction));
        fonctions.Post();
    }

    // The rows of a query on the dossier, each its fields joined by "|".
    QStringList Lignes(const QString& Requete)
    {
        QStringList resultat;
        auto requete = ZUBBdd::CreerRequete(this->Base(), Requete, true);
        for (requete->First(); !requete->Eof(); requete->Next()) {
            QStringList champs;
            for (int i = 0; i < requete->FieldCount(); ++i)
                champs << requete->Fields(i).AsString().trimmed();
            resultat << champs.join(u'|');
        }
        return resultat;
    }

    // Writes the lines as the dossier's interface file and imports it whole, as the import loop
    // does.
    void ImporterFichier(const QStringList& Lignes)
    {
        const QString chemin = this->FDossier.filePath(QStringLiteral("A123IN"));
        QFile fichier(chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(CodePage::EncoderAnsi(Lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        fichier.close();
        Import->SetFichier(chemin);
        Import->Executer();
    }

    // An account record.
    static QString LigneCompte(std::initializer_list<std::pair<const char*, QString>> Valeurs)
    {
        return Enregistrement(COMPTA_ENREG_TYPE_4, Valeurs);
    }
    // Runs the archived-balance statements in key order, as the end of the first pass's block.
    void ExecuterArchivage()
    {
        for (const QString& requete : std::as_const(this->Import->KbmMemTableRqArchivage))
            this->Sql(requete);
        this->Import->KbmMemTableRqArchivage.clear();
        this->Import->Preparer();
    }
    // A column of the archived balance of the account's month.
    Currency Archive(const QString& Colonne, int Annee, int Mois, const QString& Compte)
    {
        return this->Valeur(QStringLiteral("SELECT %1 FROM ARCHIVAGE WHERE ARC_ANNEE = %2 AND ARC_MOIS = %3 AND "
                                           "CPT_CODE = '%4'")
                                .arg(Colonne, QString::number(Annee), QString::number(Mois), Compte))
            .AsCurrency();
    }
    // Runs the statements the importer queued, as the end of the file does.
    void Executer(const TStringList& Requetes, TZUBDataBase& Base)
    {
        for (int i = 0; i < Requetes.Count(); ++i)
            ZUBBdd::ExecuterSQL(Base, Requetes[i]);
    }
    // The text of the single value of a statement on the dossier.
    QString Texte(const QString& Requete) { return VarToStr(this->Valeur(Requete)).trimmed(); }
    // The same on the firm's commons.
    Variant ValeurCommun(const QString& Requete)
    {
        auto requete = ZUBBdd::CreerRequete(*this->Commun, Requete, true);
        return requete->IsEmpty() ? Null() : requete->Fields(0).Value();
    }

    TStringList CompteRendu;
    std::unique_ptr<TImportEssai> Import;
};
