#pragma once
// Lettering: entry lines of a letterable account that settle one another share a code of one to
// four capital letters in LIGNE_ECRITURE.LE_LET. A lettering is total (the group balances) or
// partial (LE_LET_PARTIEL: payments so far do not settle the invoice); a group that touches a
// line dated after the end of the exercise has LE_LETP1 set on all its lines.
//
// TLettrage applies lettering to given lines, draws an account's next code (CPT_DER_LET), books
// the difference of a group as a counterpart entry when asked, removes lettering and keeps
// partial groups consistent, writing every change to the dossier database and, when published, to
// its web copy. Line conditions are cut into groups of 50 terms and account lists into batches of
// 150, so that each statement stays bounded.
//
// The matching of lines into groups is the callers' work. Main thread only.

#include "Currency.h"
#include "U_CopieLettrageWeb.h"
#include "TDateTime.h"
#include "U_GenEcr.h"
#include "U_TypesGestion.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TMemDataSet;

// Partial lettering is allowed in the open dossier (PAR_LET_PARTIEL, "C" taking the firm's).
bool LettragePartielActif();
// Clears every partial lettering of the dossier.
void SupprimerLettragesPartiels();
// Gives the two above to the dossier opening, which clears the partial lettering a dossier no
// longer allows (called once where the program starts).
void InstallerLettrage();
// The code after Code: "" and "ZZZZ" give "A", "AB" gives "AC", "AZ" "BA", "Z" "AA", "ZZZ"
// "AAAA". A code of more than four characters raises EGestion.
QString LettrageSuivant(const QString& Code);
// The lettering date of a group: today while PAR_CONTR_DATE is "J" and today is not later than
// one day after the end of N+1, else the latest date of the group's lines (0 for none).
TDateTime DateLettrage(const TDictionaryLeCodeDate& DictionaryLeCodeDateLet);

// Ecritures, a lettering's writes to the dossier, and the mark of the lines Copie then records
// (MarquerLettrageEnAttente; its name returned, empty for none) in one write transaction of the
// dossier, or in the caller's transaction or block that holds it: a stop or a failure leaves both
// or neither. A transaction of its own that fails is rolled back and the module's tables read
// again (the report naming the account Compte).
QString EcrireLettrageEtSaMarque(const QString& Compte, const TLettrageCopieWeb& Copie, const std::function<void()>& Ecritures);

// A pending group of ListeLettrage.
struct TListeALettrer {
    TDictionaryLeCodeDate FDictionaryLeCodeDate;
    Currency FValeur;
    bool FLettragePartiel = false;
    QString FLettrePartielActuelle;
};

class TLettrage {
public:
    // One account.
    TLettrage(const QString& Compte, Currency SeuilTolerance, int CodeContrep, TDateTime DateFinLettrage);
    // Range mode: the accounts are those of the three ranges.
    TLettrage(const TFourchettes& FourCompte, Currency SeuilTolerance, int CodeContrep, TDateTime DateFinLettrage);
    // The accounts of ListeComptes (not owned); range mode only when a range has a start.
    TLettrage(const QStringList* ListeComptes, const TFourchettes& FourCompte, Currency SeuilTolerance,
              int CodeContrep, TDateTime DateFinLettrage);
    ~TLettrage();
    TLettrage(const TLettrage&) = delete;
    TLettrage& operator=(const TLettrage&) = delete;

    QString CptCode() const { return FCptCode; }
    void SetCptCode(const QString& Valeur) { FCptCode = Valeur; }
    const TFourchettes& Fourchettes() const { return FFourchettes; }
    Currency Seuil() const { return FSeuil; }
    int CodeContrepartie() const { return FCodeContrepartie; }
    // Reading it creates the VAT-on-receipts table when the flag is set.
    bool AffecterTVAEncDec();
    void SetAffecterTVAEncDec(bool Valeur) { FAffecterTVAEncDec = Valeur; }
    bool AutoriserGenerationTVAEncDec() const { return FAutoriserGenerationTVAEncDec; }
    void SetAutoriserGenerationTVAEncDec(bool Valeur) { FAutoriserGenerationTVAEncDec = Valeur; }
    // The VAT-on-receipts table filled by the caller (LECODE, CPTCODE, JNLNATURE, LECODEFACTURE,
    // MULTIREGLT); none until created.
    TMemDataSet* TableTVAEncDec() const { return FTableTVAEncDec.get(); }
    void CreerTableTVAEncDec();

    // Pending groups: an account code with its group.
    void AjouterGroupe(const QString& Compte, const TListeALettrer& Groupe);
    int NbGroupes() const { return static_cast<int>(FListeLettrage.size()); }

    // Checks that the one account exists and is letterable.
    void Lettrage();
    // Letters the pending groups of FCptCode, in order, and removes them.
    void LettrageContinu();
    QString DernierLettrage();
    // Draws the account's next free code (see the source for the rule) and stores it.
    QString IncDernierLettrage();
    void LettrerLignes(const TDictionaryLeCodeDate& DictionaryLeCodeDateLet, Currency SommeContrepartie);
    void LettrerLignesPartiel(const TDictionaryLeCodeDate& DictionaryLeCodeDateLet, const QString& CodeLettre);
    void DelettrerLignes(const TDictionaryLeCodeDate& DictionaryLeCodeDateLet);
    void DelettrerLignePartiel(int CodeLE);
    // Groupe: codes separated by ";".
    void DelettrerGroupe(const QString& Groupe, bool RafraichirTableLigneEcriture);
    // Books Somme as a counterpart entry and adds its line to the dictionary.
    void Contrepartie(TDictionaryLeCodeDate& DictionaryLeCodeDateLet, Currency Somme);

    // On a published dossier each lettering operation above records the lines it touched (and
    // the account whose code it drew) in a mark of the dossier, with its writes, and at its end
    // sends their lettering as the dossier then holds it, in one transaction of the copy (see
    // U_CopieLettrageWeb); a copy that fails leaves it as it was and the mark, goes to the error
    // report and is shown as a warning, and the dossier's lettering stands. With Copie set (not
    // owned), the lines are added to it instead, for a caller that records and sends them with
    // its own change.
    void SetCopie(TLettrageCopieWeb* Copie) { FCopie = Copie; }

private:
    // Runs one lettering operation; the outermost sends what it gave the copy.
    void Operation(const std::function<void()>& Corps);
    TLettrageCopieWeb& CopieCourante() { return FCopie ? *FCopie : FCopieEnCours; }
    void Executer(const QString& Affectations, const QString& Condition);
    void NoterPourLaCopie(const QString& Condition);
    // "(CPT_CODE = account) AND (LE_LET = code)" for the dossier.
    QString ClauseGroupe(const QString& CodeLettre) const;
    void DelettrerGroupeDansOperation(const QString& Groupe, bool RafraichirTableLigneEcriture);
    void ChargerListeNp1();
    QString ClauseComptes(const QString& Prefixe) const;
    QString ClauseDateFin() const;
    QStringList Conditions(const TDictionaryLeCodeDate& Dictionnaire) const;
    void EcrireLettrage(const TDictionaryLeCodeDate& Dictionnaire, const QString& CodeLettre, bool CodeExistant,
                        bool Partiel);
    void LierTVAEncDec(const TDictionaryLeCodeDate& Dictionnaire);
    bool GroupeConcerneNp1(const TDictionaryLeCodeDate& Dictionnaire, const QString& CodeLettre) const;
    void CompleterGroupePartiel(const QString& CodeLettre);
    void NettoyerApresSuppression();

    QString FCptCode;
    bool FourchetteDeComptes = false;
    bool FAffecterTVAEncDec = false;
    bool FAutoriserGenerationTVAEncDec = false;
    TFourchettes FFourchettes;
    Currency FSeuil;
    int FCodeContrepartie = 0;
    QSet<int> ListeLE_NP1;
    const QStringList* ListeCompte = nullptr;
    TDateTime DateFin;
    std::vector<std::pair<QString, TListeALettrer>> FListeLettrage;
    std::unique_ptr<TMemDataSet> FTableTVAEncDec;
    TLettrageCopieWeb* FCopie = nullptr;
    TLettrageCopieWeb FCopieEnCours;
    int FOperations = 0;
};
