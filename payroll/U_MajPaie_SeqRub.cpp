// The payroll parameter source file, the exchange file "SeqRub.mjp" and the table MAJ_PAIE.
#include "U_MajPaie.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "D_BDDPaie.h"
#include "EGestion.h"
#include "TAttente.h"
#include "U_IntMelix.h"
#include "U_IntMelixChamp.h"
#include "U_PaieSQL.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBChemin.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Shortens the tables below to what varies: source name, target name and width. The order of the
// entries matters as much as the widths: SEQ-TYPE takes one character and SEQ-QUOI the next four,
// which is what Ligne.mid(1, 4) reads in FiltrerSource.
constexpr TChamp C(const char* Src, const char* Dest, int Taille)
{
    return TChamp{Src, Dest, Taille, tvcAlphaNumerique, "", "", "", false, ""};
}

// Key layouts: how a line maps onto the command.
constexpr TChamp CleP[] = {C("SEQ-TYPE", "MAJ_DOMAINE", 1), C("SEQ-QUOI", "MAJ_COMMANDE", 4), C("SPLA-NUM", "MAJ_CLE", 2),
                           C("SPLA-RUB", "MAJ_VALEUR", 100), C("SPLA-EXIST", "MAJ_OPTIONS", 4)};
// Has no MAJ_OPTIONS entry, so the options of these commands go out empty.
constexpr TChamp CleL[] = {C("SEQ-TYPE", "MAJ_DOMAINE", 1), C("SEQ-QUOI", "MAJ_COMMANDE", 4), C("SLIC-CLE", "MAJ_CLE", 4),
                           C("SLIC-INT", "MAJ_VALEUR", 32)};
// The FILLER entry must stay although it is never exported: it holds the ten characters that
// precede the key.
constexpr TChamp CleO[] = {C("SEQ-TYPE", "MAJ_DOMAINE", 1), C("SEQ-QUOI", "MAJ_COMMANDE", 4), C("FILLER", "FILLER", 10),
                           C("SPOD-CLE", "MAJ_CLE", 4), C("SPOD-TRC", "MAJ_VALEUR", 70)};
// Neither key nor options here: both fields of the command stay empty, and the value alone says
// what is concerned.
constexpr TChamp CleB[] = {C("SEQ-TYPE", "MAJ_DOMAINE", 1), C("SEQ-QUOI", "MAJ_COMMANDE", 4), C("FILLER", "FILLER", 6),
                           C("SBDX-LIB", "MAJ_VALEUR", 57)};
// The 75 characters of the value are the sum of the widths in ValV: 5 for the first two fields, 60
// for the six pairs of 1 and 9, then 1, 1, 2, 2 and 4. A width changed in one table has to be
// followed in the other.
constexpr TChamp CleV[] = {C("SEQ-TYPE", "MAJ_DOMAINE", 1), C("SEQ-QUOI", "MAJ_COMMANDE", 4), C("SVAE-CLE", "MAJ_CLE", 4),
                           C("SVAE-VARIABLE", "MAJ_VALEUR", 75)};
// SRUB-NUM and SRUB-ORD also drive the choice of lines in FiltrerSource, beyond their place in the
// command.
constexpr TChamp CleR[] = {C("SEQ-TYPE", "MAJ_DOMAINE", 1), C("SEQ-QUOI", "MAJ_COMMANDE", 4), C("SRUB-NUM", "MAJ_CLE", 4),
                           C("SRUB-ORD", "MAJ_OPTIONS", 4), C("SRUB-VALEUR", "MAJ_VALEUR", 57)};

// Value layouts: the sub-fields of the value field.
constexpr TChamp ValP[] = {C("SPLA-RUB", "RUB_CODE", 4),         C("SPLA-DES", "", 30),
                           C("SPLA-NAT", "", 1),                 C("SPLA-BDX", "TB_CODE", 10),
                           C("SPLA-DUC", "LD_CODE", 7),          C("SPLA-SDE", "LPP_CPT_SAL_DEB", 12),
                           C("SPLA-SCR", "LPP_CPT_SAL_CRE", 12), C("SPLA-CDE", "LPP_CPT_PAT_DEB", 12),
                           C("SPLA-CCR", "LPP_CPT_PAT_CRE", 12)};
// Even with a single sub-field the exported value ends with "!", as for the other letters.
constexpr TChamp ValL[] = {C("SPLA-INT", "", 32)};
// Four accounts of 12, then 1, 4, 10 and 7, make the 70 characters given to SPOD-TRC in CleO.
constexpr TChamp ValO[] = {C("SPOD-SDE", "", 12), C("SPOD-SCR", "", 12), C("SPOD-CDE", "", 12), C("SPOD-CCR", "", 12),
                           C("SPOD-GP", "", 1),   C("SPOD-CHA", "", 4),  C("SPOD-BDX", "", 10), C("SPOD-DUC", "", 7)};
// SBDX-LIB is 40 wide here but 57 wide in CleB, where it names the whole value; SPLA-RUB is
// likewise 4 in ValP and 100 in CleP. A search by name therefore depends on being given the right
// layout.
constexpr TChamp ValB[] = {C("SBDX-LBDX", "", 10), C("SBDX-LDUC", "", 7), C("SBDX-LIB", "", 40)};
// None of these entries is skipped on export, not even those without a target name, since the
// sub-fields are recognised by their place between the "!" signs.
constexpr TChamp ValV[] = {C("SVAE-NAT", "VAR_NAT", 1),       C("SVAE-LIB", "", 4),
                           C("SVAE-V1", "", 1),               C("SVAE-M1", "VAR_BASE_SAL", 9),
                           C("SVAE-V2", "", 1),               C("SVAE-M2", "VAR_TX_SAL", 9),
                           C("SVAE-V3", "", 1),               C("SVAE-M3", "VAR_MT_SAL", 9),
                           C("SVAE-V4", "", 1),               C("SVAE-M4", "VAR_BASE_PAT", 9),
                           C("SVAE-V5", "", 1),               C("SVAE-M5", "VAR_TX_PAT", 9),
                           C("SVAE-V6", "", 1),               C("SVAE-M6", "VAR_MT_PAT", 9),
                           C("SVAE-CRDS", "VAR_CRDS", 1),     C("SVAE-TCPP", "VAR_TCPP", 1),
                           C("SVAE-DAT-JOUR", "", 2),         C("SVAE-DAT-MOIS", "VAR_MOIS", 2),
                           C("SVAE-DAT-ANNEE", "VAR_ANNEE", 4)};
// Twelve entries, of which FILLER is left out on export, so the value of a rubric line carries
// eleven "!".
constexpr TChamp ValR[] = {C("SRUB-NOM", "LR_NOTE", 30), C("FILLER", "FILLER", 4), C("SRUB-MNE", "LR_OPE", 2),
                           C("SRUB-F1", "LR_F1", 1),     C("SRUB-R1", "LR_R1", 4),  C("SRUB-E1", "LR_E1", 2),
                           C("SRUB-F2", "LR_F2", 1),     C("SRUB-R2", "LR_R2", 4),  C("SRUB-E2", "LR_E2", 2),
                           C("SRUB-F3", "LR_F3", 1),     C("SRUB-R3", "LR_R3", 4),  C("SRUB-E3", "LR_E3", 2)};

// The fields the update reads as whole numbers (a blank reads as 0): a source line holding
// anything else there would be delivered and then refused by every opening of the commons.
struct TChampEntier {
    // First character of the source lines the check applies to.
    char Lettre;
    // False when Nom is looked up in the key layout, on the whole line; true when it is looked up
    // in the value layout, on the text of the value field only.
    bool DansValeur;
    // Must be spelt as the Src of an entry in the layout chosen by DansValeur. The prefix "SRUB-E"
    // also brings in the 0 to 255 limit in LigneSourceValide.
    const char* Nom;
};
constexpr TChampEntier ChampsEntiers[] = {
    {'R', false, "SRUB-NUM"},     {'R', false, "SRUB-ORD"},      {'R', true, "SRUB-R1"}, {'R', true, "SRUB-E1"},
    {'R', true, "SRUB-R2"},       {'R', true, "SRUB-E2"},        {'R', true, "SRUB-R3"}, {'R', true, "SRUB-E3"},
    {'L', false, "SLIC-CLE"},     {'V', false, "SVAE-CLE"},      {'V', true, "SVAE-M1"}, {'V', true, "SVAE-M2"},
    {'V', true, "SVAE-M3"},       {'V', true, "SVAE-M4"},        {'V', true, "SVAE-M5"}, {'V', true, "SVAE-M6"},
    {'V', true, "SVAE-DAT-MOIS"}, {'V', true, "SVAE-DAT-ANNEE"}};

// The two layouts of one line letter. Valeur is not applied to the line itself but to the text
// that the MAJ_VALEUR entry of Cle takes out of it.
struct TDispositions {
    TEnregistrement Cle;
    TEnregistrement Valeur;
};

// Returns false and leaves D as it was for a letter without layout, such as F, S or C. A letter
// added here also needs its place in the "RPOLBV" string of the conversion, or its lines will
// never be kept.
bool Dispositions(QChar Lettre, TDispositions& D)
{
    switch (Lettre.unicode()) {
    case 'P': D = {CleP, ValP}; return true;
    case 'L': D = {CleL, ValL}; return true;
    case 'O': D = {CleO, ValO}; return true;
    case 'B': D = {CleB, ValB}; return true;
    case 'V': D = {CleV, ValV}; return true;
    case 'R': D = {CleR, ValR}; return true;
    default: return false;
    }
}

// Takes one field out of a text by its source name. Ligne may be a full line or an already
// extracted value, provided that Enreg is the layout of that same text.
QString Champ(const QString& Ligne, TEnregistrement Enreg, const char* Nom)
{
    QString valeur;
    ExtraireChampParNom(Ligne, QLatin1String(Nom), Enreg, valeur, false);
    return valeur;
}

// Used by the check as well as by the export, so that a filler holding a separator does not cause
// a refusal: its text never reaches the command.
bool Ignore(const TChamp& Champ)
{
    const QString src = QLatin1String(Champ.Src).trimmed();
    const QString dest = QLatin1String(Champ.Dest).trimmed();
    return src == QLatin1String("TYPE_LIGNE") || src == QLatin1String("FILLER") || dest == QLatin1String("TYPE_LIGNE")
           || dest == QLatin1String("FILLER");
}

// Surrounding blanks are accepted, but an empty text is not a number, nor is one that overflows an
// int. Callers for which a blank means 0 have to test for it beforehand.
bool EstEntier(const QString& Texte)
{
    bool ok = false;
    Texte.trimmed().toInt(&ok);
    return ok;
}


// Oem chooses the code page: true for the source file, false for the exchange file, which
// EcrireLignesFichier writes in ANSI. The text is cut as bytes first and decoded line by line.
QStringList LireLignesFichier(const QString& Fichier, bool Oem)
{
    QFile fichier(CheminWindows::VersLocal(Fichier));
    if (!fichier.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Lecture du fichier \"%1\" impossible : %2").arg(Fichier, fichier.errorString()));
    QStringList lignes;
    QList<QByteArray> octets = fichier.readAll().split('\n');
    // A final line break leaves an empty last piece: "a\r\nb\r\n" is cut into three, and two lines
    // remain. Blank lines inside the file are kept, so that the numbers given in the refusals
    // match the file.
    if (!octets.isEmpty() && octets.constLast().isEmpty()) octets.removeLast();
    for (QByteArray& ligne : octets) {
        if (ligne.endsWith('\r')) ligne.chop(1);
        lignes << (Oem ? CodePage::DecoderOem(ligne) : CodePage::DecoderAnsi(ligne));
    }
    return lignes;
}

// Replaces the whole file. An empty list is valid and leaves an empty file; a failure to open,
// write or flush raises EInOutError.
void EcrireLignesFichier(const QString& Fichier, const QStringList& Lignes)
{
    QFile fichier(CheminWindows::VersLocalSansResolution(Fichier));
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Création du fichier \"%1\" impossible : %2").arg(Fichier, fichier.errorString()));
    // Stays false after one failed write: the write is the left operand, so it is attempted for
    // each line, and the former result is then combined with it.
    bool ecrit = true;
    for (const QString& ligne : Lignes) ecrit = fichier.write(CodePage::EncoderAnsi(ligne + QStringLiteral("\r\n"))) >= 0 && ecrit;
    // A short file (a full disk shows only at the flush) would pass for the whole exchange.
    if (!fichier.flush() || !ecrit)
        throw EInOutError(QStringLiteral("Écriture du fichier \"%1\" impossible : %2").arg(Fichier, fichier.errorString()));
}

// Report used as long as no other has been set: the title and the lines, joined into one text, go
// to the log instead of a window.
class TRapportTrace : public IRapportPaie {
public:
    void Afficher(const QString& Titre, const QStringList& Lignes) override
    {
        ZUBLog::Ecrire(Titre, Lignes.join(u'\n'));
    }
};

// Returns the pointer itself by reference, so that DefinirRapportPaie can replace it. An empty
// pointer is filled with the log report on the next access, which makes the dereference in
// RapportPaie valid.
std::unique_ptr<IRapportPaie>& Rapport()
{
    static std::unique_ptr<IRapportPaie> rapport;
    if (!rapport) rapport = std::make_unique<TRapportTrace>();
    return rapport;
}

} // namespace

// Common path of the conversion, the import and the export, in the private temporary folder. Each
// conversion or export to it overwrites what the previous one left.
QString FichierEchangeSeqRub()
{
    return QDir(ZUBChemin::GetCheminTempPrive()).filePath(QStringLiteral("SeqRub.mjp"));
}

// Takes ownership and destroys the former report, so a reference obtained earlier from RapportPaie
// must not be used afterwards. Passing an empty pointer brings back the log report.
void DefinirRapportPaie(std::unique_ptr<IRapportPaie> R)
{
    Rapport() = std::move(R);
}

IRapportPaie& RapportPaie()
{
    return *Rapport();
}

// Lets the import and the export, which handle three-letter domains, use the same filter as the
// source lines. An unknown domain gives a null character, which Filtrer refuses through its
// default case.
QChar LettreDomaine(const QString& Domaine)
{
    static const QList<std::pair<const char*, char>> lettres{{"RUB", 'R'}, {"PLP", 'P'}, {"POD", 'O'},
                                                             {"LIB", 'L'}, {"LOD", 'B'}, {"VAR", 'V'},
                                                             {"FIC", 'F'}, {"SRU", 'S'}, {"CAI", 'C'}};
    for (const auto& [domaine, lettre] : lettres)
        if (Domaine == QLatin1String(domaine)) return QChar(lettre);
    return QChar();
}

// Opposite direction, used when a source line becomes a command. An unlisted letter gives an empty
// text.
QString DomaineLettre(QChar Lettre)
{
    static const QList<std::pair<char, const char*>> domaines{{'B', "LOD"}, {'C', "CAI"}, {'L', "LIB"}, {'O', "POD"},
                                                              {'P', "PLP"}, {'R', "RUB"}, {'S', "SRU"}, {'V', "VAR"}};
    for (const auto& [lettre, domaine] : domaines)
        if (Lettre == QChar(lettre)) return QLatin1String(domaine);
    return QString();
}

// Reads back what LigneEchange or the export has written. A version other than 0 in VersionForcee
// replaces the seventh field, which is then not even parsed; with 0, that field must be a whole
// number or EConvertError is raised.
TypeMajPaie LireLigneEchange(const QString& Ligne, int VersionForcee)
{
    const QStringList champs = Ligne.split(u';');
    // Empty fields count too: "LIB;AJOU;0012;;Texte!;Essai;87" has seven, the options being empty.
    // One more ";" inside a text would shift the fields after it, hence the exact count.
    if (champs.size() != 7)
        throw EConvertError(QStringLiteral("La ligne \"%1\" n'a pas les sept champs d'une commande.").arg(Ligne));
    TypeMajPaie m;
    m.Domaine = champs.at(0);
    m.Commande = champs.at(1);
    m.Cle = champs.at(2);
    m.Options = champs.at(3);
    m.Valeur = champs.at(4);
    m.Lib = champs.at(5);
    if (VersionForcee != 0) {
        m.Version = VersionForcee;
    } else {
        bool ok = false;
        m.Version = champs.at(6).trimmed().toInt(&ok);
        if (!ok) throw EConvertError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(champs.at(6)));
    }
    return m;
}

// ---- TImportationSeqRub

TImportationSeqRub::TImportationSeqRub()
    : FichierMJP(FichierEchangeSeqRub())
{
}

// To be called at the start of each counting pass, since Filtrer and FiltrerSource only ever add
// to the counters.
void TImportationSeqRub::RazCompteurs()
{
    for (TCompteurs& c : FCompteurs) c = TCompteurs();
}

// Decides whether a command is taken and, for most letters, counts it in the same call. Calling it
// twice for one line would count it twice. The command is compared exactly, without trimming.
bool TImportationSeqRub::Filtrer(QChar Lettre, const QString& Commande, const QString& Options)
{
    const bool ajou = Commande == QLatin1String("AJOU"), amod = Commande == QLatin1String("AMOD"),
               asup = Commande == QLatin1String("ASUP");
    // Counts only what passes and hands the decision back unchanged, so each case below remains a
    // single return.
    const auto garder = [&](bool Passe, TFamille Famille) {
        if (Passe) ++FCompteurs[Famille].Repris;
        return Passe;
    };
    switch (Lettre.unicode()) {
    case 'B': return garder(ajou || asup, fLOD);
    // Accepted without being counted: these commands have no family of their own in the report.
    case 'C': return ajou || amod || asup;
    case 'F': return garder(true, fFIC);
    case 'L': return garder(ajou || amod || asup, fLIB);
    case 'O': return garder(ajou || amod || asup, fPOD);
    case 'V': return garder(ajou || amod || asup, fVAR);
    // A payroll plan line is only ever added, and only if its options hold a whole number: "12"
    // passes, a blank or "A1" does not.
    case 'P': return garder(ajou && !Options.trimmed().isEmpty() && EstEntier(Options), fPLP);
    case 'R': return garder(ajou || asup, fRUB);
    // A removal of rubrics has always been counted among the variables.
    case 'S': return garder(asup, fVAR);
    // Also receives the null character that LettreDomaine gives for an unknown domain.
    default: return false;
    }
}

// The filter, and for rubric lines the rule of the source file: the lines of a rubric are taken
// only up to the line of order 0 that completes it.
bool TImportationSeqRub::FiltrerSource(QChar Lettre, const QString& Ligne)
{
    const QString commande = Ligne.mid(1, 4).trimmed();
    // Plans are the only source lines whose options influence the filter, so the field has to be
    // taken out of the line first.
    if (Lettre == u'P') return Filtrer(Lettre, commande, Champ(Ligne, CleP, "SPLA-EXIST"));
    // The remaining letters are judged on the command alone; rubric lines go on below, as their
    // fate also depends on the lines already read.
    if (Lettre != u'R') return Filtrer(Lettre, commande, QString());
    const QString texteNumero = Champ(Ligne, CleR, "SRUB-NUM").trimmed();
    const QString texteOrdre = Champ(Ligne, CleR, "SRUB-ORD").trimmed();
    // An unreadable number or order would read as 0 and pass for the line that completes a
    // rubric, dropped without a word: the line goes on to the check, which refuses it.
    if ((!texteNumero.isEmpty() && !EstEntier(texteNumero)) || (!texteOrdre.isEmpty() && !EstEntier(texteOrdre))) return true;
    // Only a blank or a valid number gets this far, so a 0 here is either written as such or
    // stands for a blank.
    const int numero = texteNumero.toInt();
    const int ordre = texteOrdre.toInt();
    if (FRubCodeComplette == 0) FRubCodeComplette = numero;
    bool passe = false;
    if (commande == QLatin1String("ASUP")) {
        passe = true;
    } else if (commande == QLatin1String("AJOU")) {
        if (ordre == 0) FRubCodeComplette = numero;
        else passe = numero != FRubCodeComplette;
    }
    // Counted here because added and removed rubrics of the source file do not go through Filtrer.
    if (passe) ++FCompteurs[fRUB].Repris;
    return passe;
}

// A value holding the separators of the exchange file would shift the fields of its command: such
// a line is refused, with its number, instead of being written.
bool TImportationSeqRub::LigneSourceValide(QChar Lettre, const QString& Ligne, int Numero)
{
    TDispositions d;
    // A letter without layout has no field to check; the conversion does not write such lines in
    // any case.
    if (!Dispositions(Lettre, d)) return true;
    for (const TChamp& champ : d.Cle) {
        if (Ignore(champ)) continue;
        const QString texte = Champ(Ligne, d.Cle, champ.Src);
        // Only the value is cut into sub-fields by "!", so that sign is harmless in the other
        // fields, whereas ";" separates all seven and is refused everywhere.
        const bool estValeur = QLatin1String(champ.Dest) == QLatin1String("MAJ_VALEUR");
        for (const QChar interdit : {QChar(u';'), QChar(u'!')}) {
            if (!estValeur && interdit == u'!') continue;
            if (!texte.contains(interdit)) continue;
            LignesRefusees << QStringLiteral("  - Ligne %1 refusée : le champ %2 contient \"%3\".")
                                  .arg(QString::number(Numero), QLatin1String(champ.Src), QString(interdit));
            return false;
        }
    }
    // The sub-fields are positioned relative to the value, so its text is isolated before the
    // whole numbers are looked up in it.
    QString valeur;
    for (const TChamp& champ : d.Cle)
        if (QLatin1String(champ.Dest) == QLatin1String("MAJ_VALEUR")) valeur = Champ(Ligne, d.Cle, champ.Src);
    for (const TChampEntier& entier : ChampsEntiers) {
        if (Lettre != QLatin1Char(entier.Lettre)) continue;
        const QString texte = entier.DansValeur ? Champ(valeur, d.Valeur, entier.Nom) : Champ(Ligne, d.Cle, entier.Nom);
        // The exponents of a rubric line are stored as bytes.
        const bool octet = QLatin1String(entier.Nom).startsWith(QLatin1String("SRUB-E"));
        // A blank is accepted, as are valid numbers, with 0 to 255 as an extra limit for the
        // exponents. "-1" in SRUB-E1 does convert, but is refused by that limit. The first fault
        // found ends the check, so a line gives at most one refusal.
        bool ok = false;
        const int nombre = texte.trimmed().toInt(&ok);
        if (texte.trimmed().isEmpty() || (ok && (!octet || (nombre >= 0 && nombre <= 255)))) continue;
        LignesRefusees << QStringLiteral("  - Ligne %1 refusée : le champ %2 n'est pas un nombre entier%3 (\"%4\").")
                              .arg(QString::number(Numero), QLatin1String(entier.Nom),
                                   octet ? QStringLiteral(" de 0 à 255") : QString(), texte.trimmed());
        return false;
    }
    return true;
}

// Builds the command from a line already accepted by the filter and the check. Lettre must have a
// layout: the result of Dispositions is not tested here.
QString TImportationSeqRub::LigneEchange(QChar Lettre, const QString& Ligne) const
{
    TDispositions d;
    Dispositions(Lettre, d);
    QString domaine, commande, cle, options, valeur;
    for (const TChamp& champ : d.Cle) {
        if (Ignore(champ)) continue;
        const QString texte = Champ(Ligne, d.Cle, champ.Src);
        const QString dest = QLatin1String(champ.Dest).trimmed();
        // The domain comes from the letter, not from the text of the field: "R" in the source
        // becomes "RUB" in the command.
        if (dest == QLatin1String("MAJ_DOMAINE")) domaine = DomaineLettre(Lettre);
        else if (dest == QLatin1String("MAJ_COMMANDE")) commande = texte;
        else if (dest == QLatin1String("MAJ_CLE")) cle = texte;
        else if (dest == QLatin1String("MAJ_OPTIONS")) options = texte;
        else if (dest == QLatin1String("MAJ_VALEUR")) {
            // The index counts the ignored entries too, so skipping a filler does not shift the
            // extraction of those after it. Each sub-field is followed by "!", the last one
            // included, and an empty one still keeps its place.
            for (int i = 0; i < static_cast<int>(d.Valeur.size()); ++i) {
                if (Ignore(d.Valeur[i])) continue;
                QString sousChamp;
                ExtraireChampParPosition(texte, i, d.Valeur, sousChamp, false);
                valeur += sousChamp + u'!';
            }
        }
    }
    // This order is the one LireLigneEchange expects and the one the export follows; the three
    // have to change together.
    return QStringList{domaine, commande, cle, options, valeur, LibelleMaj, QString::number(VersionMAJ)}.join(u';');
}

// Turns the counters into report lines, for the conversion with "seront" and for the import with
// "ont été". It must be called before the next reset.
QStringList TImportationSeqRub::LignesDetail(const QString& Verbe) const
{
    const auto ligne = [&](const char* Debut, TFamille F, const char* Unite = "éléments") {
        return QStringLiteral("%1 %2 %3 dont %4 %5 repris.")
            .arg(QString::fromUtf8(Debut), QString::number(FCompteurs[F].Lus), QString::fromUtf8(Unite),
                 QString::number(FCompteurs[F].Repris), Verbe);
    };
    // The totals run over all the counters, files included, and not just the families listed line
    // by line above them.
    int lus = 0, repris = 0;
    for (const TCompteurs& c : FCompteurs) {
        lus += c.Lus;
        repris += c.Repris;
    }
    return {ligne("  - Rubriques:", fRUB),
            ligne("  - Plans de paie :", fPLP),
            ligne("  - Paramètrage OD-DUCS :", fPOD),
            ligne("  - Libellés:", fLIB),
            ligne("  - Libellés DUCS:", fLOD),
            ligne("  - Variables:", fVAR),
            // The files are announced with the conversion's verb in every report.
            QStringLiteral("  - Fichiers: %1 fichiers dont %2 seront repris.")
                .arg(QString::number(FCompteurs[fFIC].Lus), QString::number(FCompteurs[fFIC].Repris)),
            QStringLiteral("  - TOTAL des enregistrements : %1").arg(lus),
            QStringLiteral("  - TOTAL des enregistrements qui seront repris : %1").arg(repris),
            QString()};
}

// Works in two passes: the first decides and counts, line by line, and shows the report; the
// second writes the lines kept. False means either that nothing could be converted or that some
// lines were refused, in which case the file has still been written with the others.
bool TImportationSeqRub::ConvertirMLXtoMJP()
{
    const QString local = CheminWindows::VersLocal(FichierMLX);
    if (local.isEmpty() || !QFileInfo(local).isFile() || VersionMAJ <= 0) {
        ZubMessageDlg::Afficher(QStringLiteral("Convertion impossible !\rLe fichier à convertir n'existe pas: %1\rOu le "
                                               "numéro de version n'est pas valide (doit être > 0).")
                                    .arg(FichierMLX),
                                mtWarning, {mbOK});
        return false;
    }
    // All the lines are held in memory, as both passes need them by index.
    const QStringList lignes = LireLignesFichier(FichierMLX, true);
    // Counting pass.
    RazCompteurs();
    LignesRefusees.clear();
    FRubCodeComplette = 0;
    // One decision per line, at the same index. The writing pass relies on it rather than
    // filtering again, which would count the lines twice and start from another FRubCodeComplette.
    QList<bool> gardees;
    for (int i = 0; i < lignes.size(); ++i) {
        const QString& ligne = lignes.at(i);
        const QChar lettre = ligne.isEmpty() ? QChar() : ligne.at(0);
        // The place of the letter serves directly as index in FCompteurs, so the string must
        // follow the order of TFamille. The null character is tested apart, before any counting.
        const int famille = QStringLiteral("RPOLBV").indexOf(lettre);
        if (!lettre.isNull() && famille >= 0) ++FCompteurs[famille].Lus;
        // The filter counts a line before the check has seen it. If the check then refuses the
        // line, this value cancels that count, and it remains counted as read only.
        const int avant = famille >= 0 ? FCompteurs[famille].Repris : 0;
        bool garde = !lettre.isNull() && FiltrerSource(lettre, ligne);
        if (garde && famille >= 0 && !LigneSourceValide(lettre, ligne, i + 1)) {
            FCompteurs[famille].Repris = avant;
            garde = false;
        }
        // A letter outside the six families may pass the filter, but has no layout from which a
        // command could be built.
        gardees << (garde && famille >= 0);
    }
    const QString nom = QFileInfo(local).fileName();
    RapportMLX = QStringList{QStringLiteral("Détail des enregistrements contenus dans le fichier %1 :").arg(nom)}
                 + LignesDetail(QStringLiteral("seront"));
    if (!LignesRefusees.isEmpty()) RapportMLX << LignesRefusees << QString();
    RapportPaie().Afficher(QStringLiteral("Contenue du fichier %1.").arg(nom), RapportMLX);
    // Writing pass.
    if (FichierMJP.isEmpty()) FichierMJP = FichierEchangeSeqRub();
    TAttente attente(QStringLiteral("AttenteConversion"));
    attente.SetTexte(QStringLiteral("Conversion en cours..."));
    attente.SetValeurMax(lignes.size());
    // Runs within Executer, while the local lists it refers to still exist. An empty line is never
    // kept, so the first character read below is there.
    attente.SurTraitement = [&](TAttente* Sender) {
        QStringList sortie;
        for (int i = 0; i < lignes.size(); ++i) {
            Sender->SetPosition(i + 1);
            if (gardees.at(i)) sortie << LigneEchange(lignes.at(i).at(0), lignes.at(i));
        }
        // Written in one go after the loop, so an error while building the commands leaves the
        // existing file untouched.
        EcrireLignesFichier(FichierMJP, sortie);
    };
    attente.Executer();
    return LignesRefusees.isEmpty();
}

// Loads the exchange file into MAJ_PAIE and then reports. A missing file ends the import without
// message or report.
void TImportationSeqRub::ImporterFichierMJP()
{
    if (FichierMJP.isEmpty()) FichierMJP = FichierEchangeSeqRub();
    const QString local = CheminWindows::VersLocal(FichierMJP);
    if (local.isEmpty() || !QFileInfo(local).isFile()) return;
    if (ZUBBdd::CompterNbEnregRequete(AliasCPaieMT, QStringLiteral("SELECT MAJ_CODE FROM MAJ_PAIE WHERE MAJ_VERSION = %1")
                                                   .arg(VersionMAJ))
        > 0) {
        const int reponse = ZubMessageDlg::Afficher(
            QStringLiteral("Des données ont été trouvées pour cette version.\rVoulez vous les écraser ? \rOUI: Effacer les "
                           "données.\rNON: Continuer sans effacer les données.\rANNULER: Abandonner l'importation."),
            mtConfirmation, {mbYes, mbNo, mbCancel});
        // Cancelling returns before anything has been changed. With "non" the rows already present
        // stay and the new ones are added to them.
        if (reponse == mrCancel) return;
        if (reponse == mrYes)
            ZUBBdd::ExecuterSQL(AliasCPaieMT, QStringLiteral("DELETE * FROM MAJ_PAIE WHERE MAJ_VERSION = %1").arg(VersionMAJ));
    }
    const QStringList lignes = LireLignesFichier(FichierMJP, false);
    // Shared with the conversion. Its refusals are not lost, since they were copied into
    // RapportMLX.
    LignesRefusees.clear();
    TAttente attente(QStringLiteral("AttenteImportation"));
    attente.SetTexte(QStringLiteral("Importation en cours..."));
    attente.SetValeurMax(lignes.size());
    attente.SurTraitement = [&](TAttente* Sender) {
        // The counters may still hold the figures of a conversion made with the same object.
        RazCompteurs();
        for (int i = 0; i < lignes.size(); ++i) {
            Sender->SetPosition(i + 1);
            // Skipped rather than refused, and without disturbing the numbering, which follows the
            // index in the file.
            if (lignes.at(i).isEmpty()) continue;
            TypeMajPaie m;
            try {
                m = LireLigneEchange(lignes.at(i), VersionMAJ);
            } catch (const EConvertError& e) {
                // With six separators the number of fields is right, so the error comes from the
                // version, needed when none is imposed: the import stops there. Any other
                // unreadable line is noted as refused and the loop goes on.
                if (VersionMAJ == 0 && lignes.at(i).count(u';') == 6) throw;
                LignesRefusees << QStringLiteral("  - Ligne %1 refusée : %2").arg(QString::number(i + 1), e.Message());
                continue;
            }
            // Same order as the families in FCompteurs. SRU and CAI are absent from the list:
            // their commands can be stored without being counted as read.
            const int famille = QStringList{"RUB", "PLP", "POD", "LIB", "LOD", "VAR", "FIC"}.indexOf(m.Domaine);
            if (famille >= 0) ++FCompteurs[famille].Lus;
            // Comes after the count of lines read, so the report shows the gap between what the
            // file held and what was taken.
            if (!Filtrer(LettreDomaine(m.Domaine), m.Commande, m.Options)) continue;
            ZUBBdd::ExecuterSQL(AliasCPaieMT,
                                QStringLiteral("INSERT INTO MAJ_PAIE (MAJ_DOMAINE, MAJ_COMMANDE, MAJ_CLE, MAJ_OPTIONS, "
                                               "MAJ_VALEUR, MAJ_LIB, MAJ_VERSION) VALUES (%1, %2, %3, %4, %5, %6, %7 )")
                                    .arg(ZUBValSQLJet::Texte(m.Domaine), ZUBValSQLJet::Texte(m.Commande),
                                         ZUBValSQLJet::Texte(m.Cle), ZUBValSQLJet::Texte(m.Options),
                                         ZUBValSQLJet::Texte(m.Valeur), ZUBValSQLJet::Texte(m.Lib),
                                         QString::number(m.Version)));
        }
    };
    attente.Executer();
    const QString nom = QFileInfo(local).fileName();
    RapportMJP = QStringList{QStringLiteral("Détail des éléments qui ont été importés à partir du fichier %1 :").arg(nom)}
                 + LignesDetail(QStringLiteral("ont été"));
    if (!LignesRefusees.isEmpty()) RapportMJP << LignesRefusees << QString();
    // Placed after the insertions because it counts the rows in the table, unlike RapportMJP,
    // which describes what this import has read.
    RemplirRapportVersion();
    // RapportMLX is empty unless this object has made a conversion beforehand; otherwise the user
    // sees both stages in one report.
    RapportPaie().Afficher(QStringLiteral("Rapport d'importation du fichier %1.").arg(nom),
                           RapportMLX + RapportMJP + RapportVersion);
}

// Counts what MAJ_PAIE holds for VersionMAJ, which includes rows kept from an earlier import.
void TImportationSeqRub::RemplirRapportVersion()
{
    // The lines of the report below pick the counts by position, so this order must not change
    // without them. The total is the sum of these six domains only.
    const QStringList domaines{"RUB", "PLP", "POD", "LIB", "LOD", "VAR"};
    QList<int> nombres;
    int total = 0;
    for (const QString& domaine : domaines) {
        const int n = LireEntierPaie(AliasCPaieMT,
                                     QStringLiteral("SELECT Count(MAJ_CODE) as NBENREG FROM MAJ_PAIE WHERE ((MAJ_VERSION = "
                                                    "%1) AND (MAJ_DOMAINE = %2))")
                                         .arg(QString::number(VersionMAJ), ZUBValSQLJet::Texte(domaine)),
                                     QStringLiteral("NBENREG"));
        nombres << n;
        total += n;
    }
    RapportVersion = {QStringLiteral("Total des éléments de la version %1 contenus dans la table MAJ_PAIE :").arg(VersionMAJ),
                      QStringLiteral("  - Rubriques : %1 éléments.").arg(nombres.at(0)),
                      QStringLiteral("  - Plans de paie : %1 éléments.").arg(nombres.at(1)),
                      QStringLiteral("  - Paramètrage OD-DUCS : %1 éléments.").arg(nombres.at(2)),
                      QStringLiteral("  - Libellés: %1 éléments.").arg(nombres.at(3)),
                      QStringLiteral("  - Libellé DUCS: %1 éléments.").arg(nombres.at(4)),
                      QStringLiteral("  - Variables: %1 éléments.").arg(nombres.at(5)),
                      QStringLiteral("  - TOTAL : %1 éléments.").arg(total),
                      QString()};
}

bool TImportationSeqRub::ExporterFichierMJP(int Version)
{
    const int nouvelles = LireEntierPaie(
        AliasCPaieMT, QStringLiteral("SELECT COUNT(MAJ_CODE) as NBENREG FROM MAJ_PAIE WHERE (MAJ_VERSION > %1)").arg(VersionMAJ),
        QStringLiteral("NBENREG"));
    if (nouvelles == 0) return false;
    VersionMAJ = Version;
    FichierMJP = FichierEchangeSeqRub();
    TAttente attente(QStringLiteral("AttenteExportation"));
    attente.SetTexte(QStringLiteral("Creation du fichier..."));
    attente.SurTraitement = [&](TAttente* Sender) {
        // Sorted by version, then MAJ_ORDRE, with MAJ_CODE to settle ties, so that the commands
        // stand in the file in a fixed order.
        const auto requete = ZUBBdd::CreerRequete(
            AliasCPaieMT,
            QStringLiteral("SELECT MAJ_DOMAINE, MAJ_COMMANDE, MAJ_CLE, MAJ_OPTIONS, MAJ_VALEUR, MAJ_LIB, MAJ_VERSION FROM "
                           "MAJ_PAIE WHERE (MAJ_VERSION > %1) ORDER BY MAJ_VERSION, MAJ_ORDRE, MAJ_CODE")
                .arg(Version),
            true);
        QStringList sortie;
        int position = 0;
        for (requete->First(); !requete->Eof(); requete->Next()) {
            Sender->SetPosition(++position);
            const auto t = [&](const char* Nom) { return requete->FieldByName(QLatin1String(Nom)).AsString(); };
            // The same filter as on import, so the file does not carry commands the import would
            // drop. The counts it adds are not reported here, and the next conversion or import
            // resets them.
            if (!Filtrer(LettreDomaine(t("MAJ_DOMAINE")), t("MAJ_COMMANDE"), t("MAJ_OPTIONS"))) continue;
            // Each row keeps its own MAJ_VERSION in the seventh field, so one file can carry
            // several versions.
            sortie << QStringList{t("MAJ_DOMAINE"), t("MAJ_COMMANDE"), t("MAJ_CLE"), t("MAJ_OPTIONS"), t("MAJ_VALEUR"),
                                  t("MAJ_LIB"), t("MAJ_VERSION")}
                          .join(u';');
        }
        EcrireLignesFichier(FichierMJP, sortie);
    };
    attente.Executer();
    // Tells that the export ran, even if the filter has kept none of the rows.
    return true;
}
