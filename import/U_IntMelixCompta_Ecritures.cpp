// The entry records of the interface import: an entry opened by its first "2" or "H" line, the
// lines, due dates, notes, URLs and document links that follow it up to its "3" line, and its
// balancing and validation through the entry generator.

#include "U_IntMelixCompta.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "TAttente.h"
#include "TexteNombre.h"
#include "U_DossierImportation.h"
#include "U_GenEcrGenerateur.h"
#include "U_GenEcrHisto.h"
#include "U_GenEcrLocal.h"
#include "U_GenEcrListes.h"
#include "U_IntMelixComptaValeurs.h"
#include "U_IntMelixConversions.h"
#include "U_LignesImportees.h"
#include "U_Lettrage.h"
#include "U_Quivane.h"
#include "U_TraceSuspendue.h"
#include "U_TVA.h"
#include "U_UtilsDivers.h"
#include "U_ZUBDateHeure.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBImportExport.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

// The identity of the file's line Numero (Ligne): the one its caller computed when it read the
// file, when it gave one for each of the file's NbLignes lines; digested here otherwise.
TEmpreinteLigne EmpreinteLue(const TOrigineLignes& Origine, qsizetype NbLignes, int Numero, QStringView Ligne)
{
    if (qsizetype(Origine.Empreintes.size()) == NbLignes && Numero > 0 && Numero <= NbLignes) return Origine.Empreintes[std::size_t(Numero - 1)];
    return EmpreinteLigne(Ligne);
}

// INT_CPT with the collectives 40 and 41 moved to 401 and 411, before its conversion.
QString CompteAvantConversionDe(QString Compte)
{
    if (Compte == u"G40")
        return QStringLiteral("G401");
    if (Compte == u"G41")
        return QStringLiteral("G411");
    return Compte;
}

// A text that is not blank.
bool Renseigne(const QString& Texte)
{
    return !Texte.trimmed().isEmpty();
}

// The field's OEM text, or a null text without a copy when the line leaves it blank; only for a
// value tested before it is used, where an empty and a null text are alike.
QString ChampNonVide(const QString& Ligne, TPositionLigne Position)
{
    return CouperValeur(Ligne, Position).isEmpty() ? QString() : ExtraireValeur(Ligne, Position, true);
}

// The field's OEM text as a view: of the line itself when the cut is ASCII, which the OEM reading
// leaves as it is, else of Tampon, given the OEM reading. For a value read or quoted but not kept.
QStringView ChampLu(const QString& Ligne, TPositionLigne Position, QString& Tampon)
{
    const QStringView brut = CouperValeur(Ligne, Position);
    if (std::all_of(brut.cbegin(), brut.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return brut;
    Tampon = ExtraireValeur(Ligne, Position, true);
    return Tampon;
}

// The day of a "yymmdd" text as a number reading gives it (0 when it is none); two digits, as
// the field mostly holds, are read without the number reading.
int JourAAMMJJ(QStringView Texte)
{
    const QStringView jour = Texte.mid(4, 2);
    const auto chiffre = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (jour.size() == 2 && chiffre(jour[0]) && chiffre(jour[1]))
        return (jour[0].unicode() - u'0') * 10 + (jour[1].unicode() - u'0');
    return jour.toInt();
}

// A "yymmdd" date that is a day of the calendar.
bool DateAAMMJJExiste(QStringView Texte)
{
    int annee = 0, mois = 0, jour = 0;
    TDateTime date = 0;
    return DateAAMMJJLue(Texte, annee, mois, jour) && TryEncodeDate(annee, mois, jour, date);
}


// An empty field, or one of zeros as the fields are padded.
bool QueDesZeros(QStringView Texte)
{
    return std::all_of(Texte.cbegin(), Texte.cend(), [](QChar c) { return c == u'0'; });
}

// A quantity with four implied decimals; a "-" anywhere makes it negative.
Currency Quantite(QString Texte)
{
    // An empty field, or one of zeros as the fields are padded, is no quantity.
    if (QueDesZeros(Texte))
        return Currency();
    const bool negatif = Texte.contains(u'-');
    Texte.remove(u'.').remove(u',').remove(u'-');
    const Currency valeur = StrToCurr(ConvertirNombreSigne(Texte)) / 10000;
    return negatif ? -valeur : valeur;
}

// What follows the fourth character of the EIC value right-justified on ten: the text
// rightJustified(10, ' ').mid(4) gives, without the padded copy.
QString FinEIC(QStringView EIC)
{
    constexpr qsizetype Largeur = 10, Debut = 4;
    const qsizetype blancs = Largeur - EIC.size();
    if (blancs <= 0)
        return EIC.mid(Debut).toString();
    if (blancs <= Debut)
        return EIC.mid(Debut - blancs).toString();
    // Most lines leave the EIC blank: their tail, six blanks, is shared rather than made.
    if (EIC.isEmpty()) {
        static const QString blancsSeuls(Largeur - Debut, u' ');
        return blancsSeuls;
    }
    QString fin(blancs - Debut, u' ');
    fin.append(EIC);
    return fin;
}

// A record that belongs to the last general line: a due date, an analytic line, or a note, URL
// or document for the line ("L" in its second column).
bool DeLaDerniereLigne(const QString& Ligne)
{
    const QChar type = Ligne.at(0);
    if (type == u'E')
        return true;
    if (type == u'L' || type == u'U' || type == u'G')
        return Ligne.size() > 1 && Ligne.at(1) == u'L';
    return CouperValeur(Ligne, Type2("INT_CPT")).startsWith(u'X');
}

// A digit text around one separator ".", as a rate with decimals is written.
bool NombreDecimal(QStringView Texte)
{
    return Texte.count(u'.') == 1 && Texte.size() > 1
           && std::all_of(Texte.cbegin(), Texte.cend(), [](QChar c) { return c == u'.' || (c >= u'0' && c <= u'9'); });
}

// A "yyyymmdd" date of an entry line: none (0) when blank, zeros or not a number; eight digits
// that are not a day of the calendar (29/02 of a year without one) refuse the line rather than
// being dropped without a word, the report naming the date by Nom.
TDateTime DateAAAAMMJJLigne(const QString& Texte, const QString& Nom)
{
    const TDateTime date = LireDateAAAAMMJJ(Texte);
    if (date == 0 && Texte.size() == 8 && Texte != u"00000000"
        && std::all_of(Texte.cbegin(), Texte.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        throw EGestion(QStringLiteral("La %1 \"%2\" n'existe pas !").arg(Nom, Texte));
    return date;
}

// A document number that ends with digits, the ones a next number can be made from.
bool NumeroIncrementable(const QString& Numero)
{
    return !Numero.isEmpty() && Numero.front() != u' ' && Numero.back() >= u'0' && Numero.back() <= u'9';
}

} // namespace

TImportationComptaMelix::TEcritureEnCours::TEcritureEnCours() : InfosEIC(std::make_unique<TInfosEIC>()) {}
TImportationComptaMelix::TEcritureEnCours::~TEcritureEnCours() = default;

// The amounts are read where the line holds them: their OEM reading turns a character past ASCII
// into another one or into "?", never a digit, a sign or a blank, so both read alike; a value that
// is not an amount is refused in the words of its OEM reading. The long amount, mostly left
// blank, is read as OEM only when it holds something.
Currency TImportationComptaMelix::MontantLigne(const QString& Ligne) const
{
    if (!ChampBrut(Ligne, Type2("INT_LONG_MT")).isEmpty()) {
        const QString longMt = Champ(Ligne, Type2("INT_LONG_MT"));
        if (Renseigne(longMt))
            if (const Currency montant = MontantCentiemes(longMt); montant != Currency())
                return montant;
    }
    Currency montant;
    if (MontantCentiemesLu(ChampBrut(Ligne, Type2("INT_MT")), montant))
        return montant;
    return MontantCentiemes(Champ(Ligne, Type2("INT_MT")));
}

// One entry is one write transaction of the dossier's accounting database (the generator needs
// the keys of the rows it adds, which a block cannot give): an entry cut short (an error that
// ends it, the process killed) leaves nothing behind, never a header without its lines or lines
// that do not balance.
void TImportationComptaMelix::ImporterEcriture(QString& Ligne, bool Historique)
{
    OuvrirGroupeEcritures();
    NoterApportsAvantEcriture();
    bool aGarder = false;
    try {
        TZUBTransactionEcriture transaction(DataModuleBDDCompta().DatabaseD_COMPTA());
        aGarder = ImporterEcritureDansBloc(Ligne, Historique);
        if (aGarder)
            transaction.Valider();
    } catch (...) {
        AbandonnerEcriture(Historique, true);
        throw;
    }
    if (!aGarder) {
        AbandonnerEcriture(Historique, false);
        return;
    }
    if (FGroupeEcrituresOuvert && ++FEcrituresGroupees >= TailleGroupeEcritures) {
        // The group holds the entries of many lines already counted as imported: its commit
        // refused ends the file's import, it is not this line's error.
        try {
            FermerGroupeEcritures();
        } catch (const std::exception& e) {
            throw EImportInterrompu(MessageException(e));
        }
    }
    SynchroniserLot(Historique);
}

void TImportationComptaMelix::AbandonnerEcriture(bool Historique, bool Signalee)
{
    // Only a history entry the generator started may leave rows in its tables.
    if (Historique && FApports.Demarree)
        RemplacerGenerateurHisto();
    ReprendreApportsEcriture(Signalee);
    // The rows the module's tables hold may have been rolled back: a row left pending by the
    // failure is dropped and the tables are read again (the parameters a URL or an invoice number
    // set included).
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    std::vector<TZUBTable*> tables{&module.TableECRITURE(), &module.TableLIGNE_ECRITURE(), &module.TableJOURNAL(),
                                   &module.TableCOMPTE()};
    if (module.TablePARAMETRE().Active())
        tables.push_back(&module.TablePARAMETRE());
    for (TZUBTable* table : tables)
        if (table->State() == dsEdit || table->State() == dsInsert)
            table->Cancel();
    ZUBBdd::RafraichirTables(tables);
}

void TImportationComptaMelix::NoterApportsAvantEcriture()
{
    FApports.DerPieceAvant.reset();
    FApports.Lettrages.clear();
    FApports.NbLignesAnaN = NbLignesAnaN;
    FApports.NbLignesAnaNm = NbLignesAnaNm;
    FApports.NbCpt40 = NbCpt40;
    FApports.NbCpt41 = NbCpt41;
    FApports.LignesEcriture = FApports.LignesEcritureRefusees = 0;
    FApports.Demarree = false;
}

// The entry is refused whole: what it gave the file's state goes with its rows. Its journal,
// created by it, is gone, and its number would stop the end of the file; its lettering would make
// a group whose other part stays look complete. A refused entry's lines not yet counted as
// refused are: the entry's own error counts one of them when a report list is given.
void TImportationComptaMelix::ReprendreApportsEcriture(bool Signalee)
{
    if (FApports.DerPieceAvant)
        DerPiece.SetValues(FApports.DerPieceAvant->first, FApports.DerPieceAvant->second);
    for (const auto& [cle, montant] : FApports.Lettrages)
        DictSoldeLettrage[cle] -= montant;
    NbLignesAnaN = FApports.NbLignesAnaN;
    NbLignesAnaNm = FApports.NbLignesAnaNm;
    NbCpt40 = FApports.NbCpt40;
    NbCpt41 = FApports.NbCpt41;
    if (Signalee)
        FLignesEcartees += std::max(0, FApports.LignesEcriture - FApports.LignesEcritureRefusees - (FErreurs ? 1 : 0));
    FApports = {};
}

// A history entry written to the base and refused whole: the generator's own tables still hold
// the rows the rollback took back, whose keys the next entry is given again; it would be refused
// as a duplicate. The next entries go through a new generator.
void TImportationComptaMelix::RemplacerGenerateurHisto()
{
    if (!dynamic_cast<TGenererEcritureHisto*>(GE_Histo.get()))
        return;
    auto nouveau = std::make_unique<TGenererEcritureHisto>();
    nouveau->SetNumeroImport(FNumeroImport);
    FHistosRemplaces.push_back(std::move(GE_Histo));
    GE_Histo = std::move(nouveau);
}

// Entries built in memory write only the rows they create (a journal, an account, a parameter),
// but each entry that did cost a commit: on a dossier file they are grouped too. Not on the
// server, where an entry that writes nothing costs no round trip alone and would cost its
// savepoint's in a group; nor once a batch of in-memory entries is written on a connection of its
// own, which the group's write lock would hold up.
void TImportationComptaMelix::OuvrirGroupeEcritures()
{
    if (FGroupeEcrituresOuvert)
        return;
    TZUBDataBase& base = DataModuleBDDCompta().DatabaseD_COMPTA();
    if (dynamic_cast<TGenererEcritureLocale*>(GE_NetNp1.get())) {
        const TZUBDAL* moteur = base.Moteur();
        const TTypeMoteurZUB type = moteur ? TypeMoteurDe(*moteur) : TTypeMoteurZUB::Aucun;
        if (FLotEnMemoireLance || (type != TTypeMoteurZUB::Jet && type != TTypeMoteurZUB::SQLite))
            return;
    }
    base.OuvrirGroupeEcritures();
    FGroupeEcrituresOuvert = true;
    FEcrituresGroupees = 0;
}

void TImportationComptaMelix::FermerGroupeEcritures()
{
    if (!FGroupeEcrituresOuvert)
        return;
    FGroupeEcrituresOuvert = false;
    FEcrituresGroupees = 0;
    DataModuleBDDCompta().DatabaseD_COMPTA().FermerGroupeEcritures();
}

// Entries built in memory are written by batches of 150 000, once the entry's own transaction is
// over (the batch is written on a connection of its own).
void TImportationComptaMelix::SynchroniserLot(bool Historique)
{
    auto* locale = dynamic_cast<TGenererEcritureLocale*>(Historique ? static_cast<IGenererEcriture*>(GE_Histo.get())
                                                                    : GE_NetNp1.get());
    if (!locale || NbEcr < FTailleLotSynchronisation)
        return;
    // The batch before, replaced by this one, ends the file's import when it failed: its entries
    // are not in the dossier, and no single line is to blame.
    const TAvancementSynchro precedent = locale->AttendreFinSynchro(0);
    if (precedent.Etat == ttesErreur)
        throw EImportInterrompu(precedent.MessageErreur);
    // The batch writes on a connection of its own: what the group holds is committed first, and
    // no group is opened again while batches may be writing.
    try {
        FermerGroupeEcritures();
    } catch (const std::exception& e) {
        throw EImportInterrompu(MessageException(e));
    }
    FLotEnMemoireLance = true;
    Attente().SetTexte(QStringLiteral("Synchronisation du lot de 150 000 écritures..."));
    locale->Synchroniser(true, 0);
    NbEcr = 0;
}

bool TImportationComptaMelix::ImporterEcritureDansBloc(QString& Ligne, bool Historique)
{
    TEcritureEnCours e;
    e.Historique = Historique;
    // The audit hooks point into this entry's values: they leave the generator with the entry.
    struct TRetraitCrochets {
        IGenererEcriture* Generateur;
        ~TRetraitCrochets()
        {
            if (Generateur) {
                Generateur->SetSurAvantValiderECRITURE({});
                Generateur->SetSurAvantValiderLIGNE_ECRITURE({});
                if (auto* base = dynamic_cast<TGenererEcriture*>(Generateur))
                    base->SetTexteLigne(QString(), {});
            }
        }
    } retrait{Historique ? nullptr : GE_NetNp1.get()};
    e.PremiereLigne = NumLgn;
    if (!OuvrirEcriture(Ligne, e))
        return true;
    for (;;) {
        if (Ligne.startsWith(u'3'))
            break;
        e.DerniereLigne = NumLgn;
        const bool ligneEcriture = !Ligne.isEmpty() && !QStringView(u"EGLU").contains(Ligne.at(0));
        if (ligneEcriture)
            ++FApports.LignesEcriture;
        try {
            // Only the line the record makes carries it: the lines the entry's closing adds don't.
            const auto effacer = qScopeGuard([this] { FEmpreinteLigne.clear(); });
            if (RegleLignesUneFois && FNumeroImport != 0 && !Historique && EstLigneEcriture(Ligne))
                FEmpreinteLigne = TexteEmpreinte(EmpreinteLue(OrigineLignes(), LignesFichier().Nombre(), NumLgn, Ligne));
            TraiterLigneEcriture(Ligne, e);
        } catch (const std::exception& erreur) {
            ControlerStockage(&erreur);
            const QString message = MessageException(erreur);
            ++FNbLgnErreur;
            if (ligneEcriture)
                ++FApports.LignesEcritureRefusees;
            ListeErr.Add(LieuLigne(NumLgn) + QStringLiteral(": ") + message);
            ZUBLog::Signaler(LieuLigne(NumLgn) + u':' + message);
            ZUBLog::Signaler(Ligne);
        }
        ++NbLignesImport;
        ++(Historique ? NbLigneHisto : NbLigneEcrExercice);
        // An entry cut by the end of the file is closed with the lines it has.
        if (!LireLigne(Ligne))
            break;
    }
    // A failure of the closing is the entry's, which the report names by its lines.
    RecordEnCours = {e.PremiereLigne, e.DerniereLigne};
    const bool aGarder = CloreEcriture(e);
    RecordEnCours = {};
    return aGarder;
}

bool TImportationComptaMelix::OuvrirEcriture(const QString& Ligne, TEcritureEnCours& E)
{
    PreparerGenerateur(E);
    LireJournalEtDevise(Ligne, E);
    int annee = 0, mois = 0, jour = 0;
    LireDateAAMMJJ(Champ(Ligne, Type2("INT_DAT")), annee, mois, jour);
    TDateTime dateLigne = 0;
    const bool dateValide = TryEncodeDate(annee, mois, jour, dateLigne);
    const TDateTime editionDefinitive = DateEditionDefinitive();
    if (!E.Historique && dateValide && dateLigne <= editionDefinitive && DateDebutExercice() <= editionDefinitive
        && editionDefinitive <= DateFinExercice())
        throw EGestion(QStringLiteral("Impossible de remonter une écriture antérieure à la date d'édition définitive !"));

    LireReferences(Ligne, E);
    E.Annee = annee;
    E.Mois = mois;
    E.DateLue = dateLigne;
    const TDateTime debut = DateDebutExercice();
    E.DebutExercice = debut;
    if (!E.Historique && dateValide && dateLigne < debut) {
        // Its own date exists: the entry opens on the start's day (31/01 moved to a February start).
        DecodeDate(debut, E.Annee, E.Mois, jour);
        E.Deplacee = true;
    }
    if (E.Reference == u"@ZEQ") {
        E.Statut = tesZeq;
        E.Reference.clear();
    } else {
        E.Statut = FStatutImport;
    }
    const QString typeFacture = Champ(Ligne, Type2("INT_TYPE_FACT"));
    E.TypeFacture = typeFacture.isEmpty() ? -1 : typeFacture.toInt();

    if (EcritureRefusee(Ligne, E, jour))
        return false;
    DemarrerEcriture(Ligne, E);
    return true;
}

TZUBTable& TImportationComptaMelix::Journaux()
{
    TZUBTable& journaux = DataModuleBDDCompta().TableJOURNAL();
    if (!journaux.Active())
        journaux.Open();
    return journaux;
}

void TImportationComptaMelix::PreparerGenerateur(TEcritureEnCours& E)
{
    E.Generateur = E.Historique ? static_cast<IGenererEcriture*>(GE_Histo.get()) : GE_NetNp1.get();
    if (!E.Generateur)
        throw EGestion(QStringLiteral("Aucun générateur d'écritures n'est prêt pour l'import !"));
    IGenererEcriture& g = *E.Generateur;
    if (E.Historique)
        HistoriqueRepris = true;
    g.SetControles(false);
    g.SetMAJBalance(FMajBalanceEnDirect);
    g.SetAnalytique(FRepAnalytique);
    if ((!FMajBalanceEnDirect && !E.Historique) || (E.Historique && CompteCree))
        BalanceARafraichir = true;
    if (auto* locale = E.Historique ? nullptr : dynamic_cast<TGenererEcritureLocale*>(E.Generateur); locale && RegleLignesUneFois && FNumeroImport != 0)
        locale->SetImportLigne([this] { return FEmpreinteLigne; });
    auto* base = E.Historique ? nullptr : dynamic_cast<TGenererEcriture*>(E.Generateur);
    if (base) {
        TInfosEIC* infos = E.InfosEIC.get();
        g.SetSurAvantValiderECRITURE(
            [infos](IGenererEcriture&) { infos->MAJInfosEICEcriture(DataModuleBDDCompta().TableECRITURE()); });
        // What MAJInfosEICLigneEcriture sets, given as the line's text rather than by a hook.
        base->SetTexteLigne(QStringLiteral("LE_INFOS_EIC"), [infos] { return infos->LEInfosEIC(); });
        // What the dossier holds of the multi-dossier import's files is known by its lines.
        if (RegleLignesUneFois && FNumeroImport != 0)
            base->SetTexteLigne(QStringLiteral("LE_IMPORT"), [this] { return FEmpreinteLigne; });
    }

}

void TImportationComptaMelix::LireJournalEtDevise(const QString& Ligne, TEcritureEnCours& E)
{
    E.Journal = Champ(Ligne, Type2("INT_JAL"));
    if (E.Journal.isEmpty())
        throw EGestion(QStringLiteral("Le code journal ne peut être une chaîne vide !"));
    // "ve" goes to the journal "VE" the dossier holds: the journal's key ignores letter case.
    const QString enregistre = Dossier().JournalEnregistre(E.Journal);
    if (!enregistre.isEmpty())
        E.Journal = enregistre;
    const QString nature = Champ(Ligne, Type2("INT_TJL"));
    Journaux();
    bool ok = false;
    E.Nature = nature.toInt(&ok);
    if (!ok) {
        const std::optional<TMemoControles::TJournal> journal = Dossier().Memo().Journal(E.Journal);
        E.Nature = journal ? journal->Nature : 4;
    }
    // A journal the dossier holds is not looked for again; a missing one, which the dossier has
    // just been asked for, is created at once rather than asked for a second time.
    if (enregistre.isEmpty())
        Dossier().AjouterJournal(E.Journal, QString::number(E.Nature), QStringLiteral("B"));

    const QString devise = Champ(Ligne, Type2("INT_DEVISE"));
    E.Devise = devise.isEmpty() ? MonnaieExercice() : devise.at(0);
    if (E.Devise == u'F')
        throw EGestion(QStringLiteral("Impossible de remonter des lignes en Francs !"));

}

void TImportationComptaMelix::LireReferences(const QString& Ligne, TEcritureEnCours& E)
{
    const QString eic = Champ(Ligne, Type2("INT_EIC")).rightJustified(10, u' ');
    const QString ext = Champ(Ligne, Type2("INT_EXT"));
    E.Extourne = ext.isEmpty() ? eic.at(2) == u'1' : ext == u"O";
    E.Reference = Champ(Ligne, Type2("INT_REF32"));
    if (E.Reference.isEmpty())
        E.Reference = Champ(Ligne, Type2("INT_REF"));
    if (E.Reference.isEmpty()) {
        const QString brut = Champ(Ligne, Type2("INT_EIC"));
        E.Reference = brut.startsWith(QStringLiteral("C$")) ? brut : QString();
        if (Renseigne(eic.left(4))) {
            const qint64 code = qint64(eic.at(1).unicode()) * 256 * 256 * 256 + qint64(eic.at(0).unicode()) * 256 * 256
                                + qint64(eic.at(3).unicode());
            if (code > std::numeric_limits<qint32>::max())
                throw EGestion(QStringLiteral("Le numéro d'audit \"%1\" est hors limites !").arg(eic));
            E.InfosEIC->SetEcrEIC(static_cast<int>(code));
        }
    }
    E.ReferenceGed = Champ(Ligne, Type2("INT_ECR_GED"));
    if (E.ReferenceGed.isEmpty() && E.Reference.startsWith(QStringLiteral("SBK"))) {
        E.ReferenceGed = E.Reference;
        E.Reference.clear();
    }
    if (E.Reference.startsWith(QStringLiteral("GED"))) {
        E.ReferenceGed = E.Reference;
        E.Reference.clear();
    }

}

// A locked date or a date past exercise N+1 refuses the entry; the first of a block is reported.
bool TImportationComptaMelix::EcritureRefusee(const QString& Ligne, const TEcritureEnCours& E, int Jour)
{
    TDateTime dateEcriture = 0;
    if (!TryEncodeDate(E.Annee, E.Mois, Jour, dateEcriture))
        throw EGestion(QStringLiteral("La date \"%1\" de l'écriture n'existe pas !").arg(Champ(Ligne, Type2("INT_DAT"))));
    const TDateTime blocage = DateBlocageEcritures();
    const auto journalBloque = [&] {
        Journaux();
        const std::optional<TMemoControles::TJournal> journal = Dossier().Memo().Journal(E.Journal);
        return journal && dateEcriture <= journal->Blocage;
    };
    const bool bloquee = ErreurEcrJnlBoque || (!ImportType6 && journalBloque())
                         || (dateEcriture <= blocage && DateBlocageAccesClient());
    if (bloquee) {
        ++FLignesEcartees;
        if (!ErreurEcrJnlBoque)
            AjouterCompteRendu(dateEcriture > blocage
                                   ? QStringLiteral("%1: Une écriture correspond à la date de blocage du journal %2!")
                                         .arg(LieuLigne(NumLgn), E.Journal)
                                   : QStringLiteral("%1: le cabinet d'expertise comptable a bloqué l'accès aux "
                                                    "écritures antérieures au %2 sur le journal %3!")
                                         .arg(LieuLigne(NumLgn), DateToStr(blocage), E.Journal));
        ErreurEcrJnlBoque = true;
        return true;
    }
    if (dateEcriture > DateFinExerciceDecale(1) || EcritureSupANp1) {
        ++FLignesEcartees;
        if (!EcritureSupANp1)
            AjouterCompteRendu(
                LieuLigne(NumLgn) + QStringLiteral(": La date d'écriture est supérieure à la fin d'exercice N+1 !"));
        EcritureSupANp1 = true;
        return true;
    }
    return false;
}

void TImportationComptaMelix::DemarrerEcriture(const QString& Ligne, TEcritureEnCours& E)
{
    IGenererEcriture& g = *E.Generateur;
    FApports.Demarree = true;
    {
        TTraceSuspendue trace;
        g.InitEcriture(E.Annee, static_cast<quint8>(E.Mois), E.Devise, E.Journal, E.Extourne, E.Reference,
                       E.ReferenceGed, E.Statut, E.TypeFacture, E.InfosEIC->EcrEIC());
    }
    if (DossierVide) {
        auto partiesDate = [](const QString& Texte, int& A, int& M, int& J) {
            TDateTime d = LireDateAAAAMMJJ(Texte);
            if (d == 0)
                d = EncodeDate(1899, 12, 30);
            DecodeDate(d, A, M, J);
        };
        int aVal, mVal, jVal, aSai, mSai, jSai, aJour, mJour, jJour;
        partiesDate(Champ(Ligne, Type2("INT_DATE_VAL")), aVal, mVal, jVal);
        partiesDate(Champ(Ligne, Type2("INT_DATE_SAI")), aSai, mSai, jSai);
        DecodeDate(Date(), aJour, mJour, jJour);
        bool fecOk = false;
        const int fec = Champ(Ligne, Type2("INT_NUM_FEC")).toInt(&fecOk);
        g.AjouterInfosEcritureCourante(fecOk ? fec : 0, aVal, mVal, jVal, aSai, mSai, jSai, aJour, mJour, jJour,
                                       Champ(Ligne, Type2("INT_COL_VAL")), Champ(Ligne, Type2("INT_COL_SAI")),
                                       CodeCollaborateur());
    }
}


void TImportationComptaMelix::TraiterLigneEcriture(const QString& Ligne, TEcritureEnCours& E)
{
    if (Ligne.isEmpty())
        return;
    if (E.DerniereLigneRefusee && DeLaDerniereLigne(Ligne))
        throw EGestion(QStringLiteral("La ligne d'écriture à laquelle cet enregistrement se rapporte a été refusée, "
                                      "il n'est pas importé !"));
    switch (Ligne.at(0).unicode()) {
    case u'G':
        if (!TypeGOk && PremierPassGed)
            PremierPassageGED();
        if (TypeGOk || DataModuleBDDCommun().ModeAccesClient()) {
            if (E.Historique)
                ImporterLienGEDHisto(Ligne, *GE_Histo, &E.Annexes);
            else
                ImporterLienGED(Ligne, *E.Generateur, &E.Annexes);
        }
        return;
    case u'U': ImporterUrl(Ligne, E); return;
    case u'E':
        if (E.Nature != 3)
            ImporterEcheance(Ligne, E);
        return;
    case u'L': ImporterNote(Ligne, E); return;
    default: break;
    }
    const QStringView compte = ChampBrut(Ligne, Type2("INT_CPT"));
    if (compte.isEmpty() || compte.startsWith(u'S'))
        return;
    if (compte.startsWith(u'X')) {
        if (!E.SauterAnalytique)
            ImporterLigneAnalytique(Champ(Ligne, Type2("INT_CPT")), E.Jour, Ligne, E);
        return;
    }
    ImporterLigneGenerale(Ligne, E);
}

void TImportationComptaMelix::ImporterLigneGenerale(const QString& Ligne, TEcritureEnCours& E)
{
    if (LigneExclueParAnalytique(Ligne))
        return;
    // Cleared once the line is added.
    E.DerniereLigneRefusee = true;
    E.SauterAnalytique = false;
    // A field left blank is passed over where the line holds it: its OEM reading has as many
    // characters, so it is empty exactly when the cut is.
    if (!ChampBrut(Ligne, Type2("INT_RESAZ")).isEmpty()) {
        E.InfosEIC->SetEcrEIC(0);
        E.InfosEIC->SetLEInfosEIC(Champ(Ligne, Type2("INT_RESAZ")));
    } else {
        // Without a counterpart code, as most lines, the EIC tail is the whole text.
        QString tamponEIC;
        const QString fin = FinEIC(ChampLu(Ligne, Type2("INT_EIC"), tamponEIC));
        E.InfosEIC->SetLEInfosEIC(ChampBrut(Ligne, Type2("INT_EICCCP")).isEmpty()
                                      ? fin
                                      : fin + Champ(Ligne, Type2("INT_EICCCP")));
    }
    QString compteLu = Champ(Ligne, Type2("INT_CPT"));
    if (compteLu == u"G40") {
        compteLu = QStringLiteral("G401");
        ++NbCpt40;
    } else if (compteLu == u"G41") {
        compteLu = QStringLiteral("G411");
        ++NbCpt41;
    }
    // The line's place is written only into a message: a code is converted first without it, and
    // again with it when the conversion has something to say (it depends on nothing else).
    const auto convertir = [this](const QString& Code, QString& Erreur) {
        TStringList erreurs, avertissements;
        const QString converti = ConvertirCodeCompte(
            Code, Erreur, TContexteConversion{Dossier(), erreurs, avertissements, NumLgn, FLimiterCodeComptes, QString()});
        if (Erreur.isEmpty() && erreurs.IsEmpty() && avertissements.IsEmpty())
            return converti;
        return ConvertirCodeCompte(Code, Erreur, ContexteConversion());
    };
    {
        TTraceSuspendue trace;
        QString erreur;
        E.Compte = convertir(compteLu, erreur);
        if (!erreur.isEmpty()) {
            ListeAvert.Add(QStringLiteral("Erreur %1 %2").arg(LieuLigne(NumLgn, QStringLiteral("Ligne %1")), erreur));
            FComptesRenommes.insert(compteLu);
            E.Compte = convertir(QStringLiteral("G471"), erreur);
        }
    }
    // The line's date must exist: a line is never dropped without a word. A line of an entry moved
    // to the exercise start leaves its own date, so that date is the one checked (30/01 exists,
    // even when the start is in February); any other line takes its day in the entry's month.
    QString tamponDate;
    const QStringView dateLue = ChampLu(Ligne, Type2("INT_DAT"), tamponDate);
    const int jour = JourAAMMJJ(dateLue);
    TDateTime date = 0;
    if (E.Deplacee && !DateAAMMJJExiste(dateLue))
        throw EGestion(QStringLiteral("La date \"%1\" de la ligne n'existe pas !").arg(dateLue));
    if (!E.Deplacee && (dateLue.size() != 6 || !TryEncodeDate(E.Annee, E.Mois, jour, date)))
        throw EGestion(QStringLiteral("La date \"%1\" de la ligne n'existe pas dans le mois de l'écriture (%2/%3) !")
                           .arg(dateLue, QStringLiteral("%1").arg(E.Mois, 2, 10, QChar(u'0')), QString::number(E.Annee)));
    int jourLigne = jour;
    if (!E.Historique && (E.Deplacee || date < E.DebutExercice)) {
        ++FLignesDeplacees;
        if (FErreurs)
            ListeAvert.Add(QStringLiteral("%1 : La ligne d'écriture saisie initialement au %2 sur le compte \"%3\" dans le "
                                          "journal \"%4\" est déplacée au premier jour de l'exercice !")
                               .arg(LieuLigne(NumLgn, QStringLiteral("Ligne %1")), DateToStr(E.DateLue), E.Compte, E.Journal));
        int a, m, j;
        DecodeDate(E.DebutExercice, a, m, j);
        jourLigne = j;
    }
    const TPositionLigne champNumero = !ChampBrut(Ligne, Type2("INT_PIE3")).isEmpty()   ? Type2("INT_PIE3")
                                       : !ChampBrut(Ligne, Type2("INT_PIE2")).isEmpty() ? Type2("INT_PIE2")
                                                                                        : Type2("INT_PIE");
    const QString numero = TZUBExportFEC::TraiterCaracSpeciauxFEC(Champ(Ligne, champNumero)).trimmed();
    AjouterLigneGenerale(Ligne, E, jourLigne, numero);
}

void TImportationComptaMelix::AjouterLigneGenerale(const QString& Ligne, TEcritureEnCours& E, int Jour,
                                                    const QString& Piece)
{
    IGenererEcriture& g = *E.Generateur;
    const QString facture = Champ(Ligne, Type2("INT_FACT"));
    if (!facture.isEmpty())
        ModifierParametre(QStringLiteral("PAR_NUM_FACT"), QStringLiteral("O"));
    const QString lib2 = ChampNonVide(Ligne, Type2("INT_LIB2"));
    const QString libelle = Renseigne(lib2) ? lib2 : Champ(Ligne, Type2("INT_LIB"));
    bool partiel = false;
    const QString lettrage = LettrageLigne(Ligne, partiel);
    const QString uni = ChampNonVide(Ligne, Type2("INT_UNI"));
    const QString unite = Renseigne(uni) ? uni : Champ(Ligne, Type2("INT_QTU"));
    const QString unite2 = Champ(Ligne, Type2("INT_UNI2"));
    if (!unite.isEmpty() || !unite2.isEmpty())
        NoterUnites({unite, unite2});
    TDateTime rapprochement = 0;
    if (const QStringView brut = ChampBrut(Ligne, Type2("INT_RAPDOR")); !brut.isEmpty() && brut != u"000000") {
        const QString rapDor = Champ(Ligne, Type2("INT_RAPDOR"));
        const int annee = rapDor.left(4).toInt(), mois = rapDor.mid(4, 2).toInt();
        if (!TryEncodeDate(annee, mois, NbJoursDansMois(mois, annee), rapprochement))
            throw EGestion(QStringLiteral("La date de rapprochement \"%1\" n'existe pas !").arg(rapDor));
    }
    // The due date is read before the line is added: a line whose due date is not a date is left
    // out whole, never booked without it.
    const TDateTime echeance = EcheanceLigne(Ligne);
    TDateTime anciennete = 0;
    if (const QStringView ancien = ChampBrut(Ligne, Type2("INT_ANCIEN")); !ancien.isEmpty() && ancien != u"0000")
        anciennete = DateDebutExercice() - StrToInt(Champ(Ligne, Type2("INT_ANCIEN")).trimmed());
    const TPositionLigne champLibelleCompte =
        ChampBrut(Ligne, Type2("INT_INT_50")).isEmpty() ? Type2("INT_INT") : Type2("INT_INT_50");
    E.Compte = CreerCompteImporte(
        Dossier(), E.Compte, [&Ligne, champLibelleCompte] { return Champ(Ligne, champLibelleCompte); }, CompteCree);
    if (!lettrage.isEmpty() && !EstCompteTiers(E.Compte))
        AjouterCompteALettrer(E.Compte);
    const bool premierLettrage = ChampBrut(Ligne, Type2("INT_LP1")) == u"*" && !lettrage.isEmpty();
    const QStringView sens = ChampBrut(Ligne, Type2("INT_DC"));
    if (RepartirMontant(sens, MontantLigne(Ligne), E.Debit, E.Credit)) {
        E.Positif = sens == u"0" || sens == u"1";
        E.CoteDebit = sens == u"0" || sens == u"2";
    }
    // A line without its own VAT code takes its account's, read once while the chart is unchanged.
    QString codeTVA = Champ(Ligne, Type2("INT_TVA"));
    if (codeTVA.isEmpty() && EstCompteHT(E.Compte))
        codeTVA = Dossier().Memo().CodeTVA(E.Compte);
    QString tamponReglement;
    const QChar regl = LettreReglement(ChampLu(Ligne, Type2("INT_REG"), tamponReglement));
    const Currency quantite = QueDesZeros(ChampBrut(Ligne, Type2("INT_QTE"))) ? Currency()
                                                                            : Quantite(Champ(Ligne, Type2("INT_QTE")));
    Currency quantite2;
    if (!ChampBrut(Ligne, Type2("INT_QTE2")).isEmpty() && unite != unite2)
        quantite2 = Quantite(Champ(Ligne, Type2("INT_QTE2")));
    if (unite == unite2 && !unite.isEmpty())
        ListeAvert.Add(QStringLiteral("Erreur %1 : La même unité est renseignée sur les deux quantités.")
                           .arg(LieuLigne(NumLgn, QStringLiteral("Ligne %1"))));
    const double taux = E.Taux = TauxLigne(Ligne, E, Jour);
    E.Jour = Jour;
    const TDateTime dateTVA = ChampBrut(Ligne, Type2("INT_DATE_TVA")).isEmpty()
                                  ? TDateTime(0)
                                  : DateAAAAMMJJLigne(Champ(Ligne, Type2("INT_DATE_TVA")), QStringLiteral("date de TVA"));
    const QString libre1 = ValeurChampLibre(1, Ligne, E.Compte, E);
    const QString libre2 = ValeurChampLibre(2, Ligne, E.Compte, E);
    const TDateTime dateLettrage = ImportType6 ? DateAAAAMMJJLigne(Champ(Ligne, Type2("INT_DATE_LET")), QStringLiteral("date de lettrage")) : TDateTime(0);
    {
        TTraceSuspendue trace;
        g.AjouterLigne(static_cast<quint8>(Jour), Piece, facture, libelle, lettrage, premierLettrage, rapprochement,
                       anciennete, E.Debit, E.Credit, E.Compte, 0, 0, 0, 0, regl, codeTVA, quantite, unite,
                       Champ(Ligne, Type2("INT_CPT_TRF")), Champ(Ligne, Type2("INT_LE_GED")), taux,
                       dateTVA, QString(), partiel, libre1, libre2, quantite2, unite2, dateLettrage,
                       E.InfosEIC->LEInfosEIC(), -1);
    }
    ++E.LignesAjoutees;
    E.DerniereLigneRefusee = false;
    NoterNumeroPiece(E, Piece);
    ApresAjoutLigne(Ligne, E, regl, lettrage, partiel, echeance);
    ReporterBordereau(Ligne, E);
}

// The journal's last document number only grows: a number already noted for the entry is not
// looked at again (the lines of an entry mostly share theirs). Noted once the line is added: a
// line left out gives no number.
void TImportationComptaMelix::NoterNumeroPiece(TEcritureEnCours& E, const QString& Piece)
{
    if (E.Historique || Piece == E.NumeroNote || !NumeroIncrementable(Piece))
        return;
    if (!E.DerPieceJournal)
        E.DerPieceJournal = DerPiece.Values(E.Journal);
    if (Piece > *E.DerPieceJournal) {
        if (!FApports.DerPieceAvant)
            FApports.DerPieceAvant = std::pair{E.Journal, *E.DerPieceJournal};
        DerPiece.SetValues(E.Journal, Piece);
        E.DerPieceJournal = Piece;
    }
    E.NumeroNote = Piece;
}

// The due date INT_ECH of a general line, 0 when it has none (blank or zeros).
TDateTime TImportationComptaMelix::EcheanceLigne(const QString& Ligne)
{
    const QStringView brut = ChampBrut(Ligne, Type2("INT_ECH"));
    if (brut.isEmpty() || brut == u"000000")
        return 0;
    int a, m, j;
    // A value that is not a date is refused in the words of its OEM reading.
    if (!DateAAMMJJLue(brut, a, m, j) && !DateAAMMJJLue(Champ(Ligne, Type2("INT_ECH")), a, m, j))
        throw EGestion(QStringLiteral("La date d'échéance \"%1\" n'est pas une date au format AAMMJJ !")
                           .arg(Champ(Ligne, Type2("INT_ECH"))));
    TDateTime date = 0;
    if (!TryEncodeDate(a, m, j, date))
        throw EGestion(QStringLiteral("La date d'échéance \"%1\" n'existe pas !").arg(Champ(Ligne, Type2("INT_ECH"))));
    return date;
}

QString TImportationComptaMelix::LettrageLigne(const QString& Ligne, bool& Partiel)
{
    QString lettrage = ChampBrut(Ligne, Type2("INT_LET_CODE")).isEmpty() ? QString()
                                                                           : Champ(Ligne, Type2("INT_LET_CODE")).trimmed();
    if (lettrage.size() > 4)
        lettrage = lettrage.mid(1, 4);
    if (lettrage.isEmpty())
        lettrage = Champ(Ligne, Type2("INT_NLET"));
    Partiel = false;
    if (ChampBrut(Ligne, Type2("INT_LET_PARTIEL")) == u"O") {
        Partiel = !lettrage.isEmpty() && LettragePartielActif();
        if (!Partiel)
            lettrage.clear();
    }
    return lettrage;
}

// Units first met on an entry line are created at the end of the file, labelled with their code.
void TImportationComptaMelix::NoterUnites(const QStringList& Codes)
{
    for (const QString& code : Codes)
        if (!code.isEmpty() && ListeUnite.IndexOf(code) < 0) {
            ListeUnite.Add(code);
            ListeInsertUnite.Add(QStringLiteral("INSERT INTO UNITE (UN_CODE, UN_LIB) VALUES (%1, %1)")
                                     .arg(ZUBValSQLJet::Texte(code)));
        }
}

// 1 in euros; else INT_TAUX (with a separator a decimal number, without one five implied
// decimals), or the currency's parity at the line's date.
double TImportationComptaMelix::TauxLigne(const QString& Ligne, const TEcritureEnCours& E, int Jour)
{
    if (E.Devise == u'E')
        return 1.0;
    const QString lu = Champ(Ligne, Type2("INT_TAUX")).trimmed();
    if (!lu.isEmpty()) {
        QString texte = lu;
        texte.replace(u',', u'.');
        if (!texte.contains(u'.'))
            return StrToCurr(ConvertirNombreSigne(texte)).ToDouble() / 100000.0;
        // Digits around one separator; any other text (two separators, an exponent, a letter) is
        // refused with its line rather than read as a rate of 0.
        if (!NombreDecimal(texte))
            throw EGestion(QStringLiteral("Le taux \"%1\" n'est pas un nombre !").arg(lu));
        return texte.toDouble();
    }
    TDateTime date = 0;
    TryEncodeDate(E.Annee, E.Mois, Jour, date);
    return TauxParite(QString(E.Devise), false, date);
}

// What follows a general line once added: its due date, VAT on receipts, analytic fields and
// lettering group.
void TImportationComptaMelix::ApresAjoutLigne(const QString& Ligne, TEcritureEnCours& E, QChar Reglement,
                                              const QString& Lettrage, bool Partiel, TDateTime Echeance)
{
    IGenererEcriture& g = *E.Generateur;
    const QChar premier = E.Compte.isEmpty() ? QChar() : E.Compte.at(0);
    E.TypeCompteEcheance = premier == u'C' || premier == u'F' ? premier
                           : E.Compte.startsWith(QStringLiteral("40")) ? QChar(u'F')
                           : E.Compte.startsWith(QStringLiteral("41")) ? QChar(u'C')
                                                                        : QChar(u'G');
    if (!E.Historique && E.Nature == 3 && (SaisieEncaissementClient() || SaisieEncaissementFournisseur()))
        RepartirTVAEncaissement(CompteAvantConversionDe(Champ(Ligne, Type2("INT_CPT"))), E);
    if (Echeance != 0)
        g.AjouterEcheance(g.NbLignes() - 1, Echeance, MontantEcheance(E.Debit != Currency() ? E.Debit : E.Credit, E), 0,
                          0, 0, Reglement, false);
    if (!ChampBrut(Ligne, Type2("INT_ANA1")).isEmpty()) {
        ImporterLigneAnalytique(QStringLiteral("X"), E.Jour, Ligne, E);
        E.SauterAnalytique = true;
    }
    if (!Lettrage.isEmpty() && !E.Historique && !Partiel) {
        const QString cle = E.Compte + QStringLiteral("£¤") + Lettrage;
        const Currency solde = g.ObtenirSoldePivot();
        DictSoldeLettrage[cle] += solde;
        FApports.Lettrages.emplace_back(cle, solde);
    }
    ++NbLigIN;
}

bool TImportationComptaMelix::CloreEcriture(TEcritureEnCours& E)
{
    IGenererEcriture& g = *E.Generateur;
    // The header is written when the entry opens: an entry none of whose lines could be added
    // (each was reported) is removed rather than left without lines; a history one with its
    // transaction, the history generator having no removal of its own.
    if (E.Historique && E.LignesAjoutees == 0)
        return false;
    if (!E.Historique && g.NbLignes() <= 0) {
        g.Annuler();
        return true;
    }
    // An entry that cannot be balanced or validated is dropped whole: the in-memory generator
    // would otherwise keep it, unbalanced, for its synchronisation.
    bool equilibree = false;
    TErreurEcriture resultat = eeOk;
    const Currency ecart = g.Solde();
    try {
        equilibree = Equilibrer(E);
        resultat = g.Valider(false);
    } catch (...) {
        // A history entry too: the in-memory generator would write it with its next run. The
        // entry's own failure is the one reported: what its removal could not take back, the
        // entry's transaction does.
        try {
            g.Annuler();
        } catch (const std::exception& e) {
            ZUBLog::Signaler(QStringLiteral("%1 : l'écriture du journal %2 n'a pu être retirée : %3")
                                 .arg(LieuLignes(E.PremiereLigne, E.DerniereLigne), E.Journal, MessageException(e)));
        }
        throw;
    }
    if (resultat != eeOk && !E.Historique) {
        g.Annuler();
        throw EGestion(QStringLiteral("L'écriture du journal %1 n'a pas pu être validée (code %2), elle n'est pas importée !")
                           .arg(E.Journal, QString::number(int(resultat))));
    }
    for (const std::function<void()>& annexe : E.Annexes)
        annexe();
    if (equilibree) {
        ++NbLgnEquilibrage;
        // The lines the balancing line was added to, and where, for the user to check them.
        ListeAvert.Add(QStringLiteral("%1 : l'écriture du journal %2 n'était pas équilibrée (écart de %3), une ligne de "
                                      "rééquilibrage a été ajoutée sur le compte 471")
                           .arg(LieuLignes(E.PremiereLigne, E.DerniereLigne), E.Journal,
                                CurrToStrF(ecart < Currency() ? -ecart : ecart, ffFixed, 2)));
    }
    ++NbEcr;
    return true;
}

// The balancing line on 471 of an entry whose lines do not balance; true when one was added.
bool TImportationComptaMelix::Equilibrer(const TEcritureEnCours& E)
{
    IGenererEcriture& g = *E.Generateur;
    const Currency solde = g.Solde();
    const Currency zero;
    if (solde == zero)
        return false;
    CreerCompteAttente(g, QStringLiteral("471"), QStringLiteral("Compte d'attente"));
    double taux = 1.0;
    if (E.Devise != MonnaieExercice())
        taux = E.Historique || g.NbLignes() <= 0 ? E.Taux : g.LLignes(g.NbLignes() - 1).LE_TAUX;
    const int jour = E.Historique || g.NbLignes() <= 0 ? 1 : g.LLignes(g.NbLignes() - 1).LE_JOUR;
    g.AjouterLigne(static_cast<quint8>(jour), QString(), QString(), QStringLiteral("Rééquilibrage d'écriture"),
                   solde < zero ? -solde : zero, solde > zero ? solde : zero, QStringLiteral("471"), QString(), taux, 0,
                   u'R', zero, QString(), QString(), QString(), false, zero, QString(), QString());
    return true;
}
