#include "U_GenEcrLocalInsertion.h"

#include "EGestion.h"
#include "TDateTime.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBMoteurFichier.h"
#include "U_ZUBMoteurJet.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QHash>

#include <algorithm>
#include <cstring>

#include <utility>

namespace {

class TJeuInsertion : public TZUBDataSet {
public:
    explicit TJeuInsertion(const QString& Table) : TZUBDataSet(QStringLiteral("Insertion") + Table), FTable(Table) {}
    QString NomTable(bool) override { return FTable; }

private:
    QString FTable;
};

TFieldType TypeChamp(const Variant& Valeur)
{
    switch (Valeur.Type()) {
    case varInteger: return ftInteger;
    case varInt64: return ftLargeint;
    case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    default: return ftString;
    }
}

// Digits of a non-negative number, at least Largeur of them (zeros in front), written backwards
// from Fin; returns where they begin.
char* EcrireChiffres(char* Fin, quint64 Valeur, int Largeur = 1)
{
    char* debut = Fin;
    do {
        *--debut = static_cast<char>('0' + Valeur % 10);
        Valeur /= 10;
    } while (Valeur != 0 || Fin - debut < Largeur);
    return debut;
}

// Room for Taille bytes at Position of a buffer that may end with unused bytes (grown by half
// its size at least, so that short literals written one after the other seldom make it grow).
char* Place(QByteArray& Tampon, qsizetype Position, qsizetype Taille)
{
    if (Tampon.size() < Position + Taille) Tampon.resize(std::max(Position + Taille, Tampon.size() + Tampon.size() / 2));
    return Tampon.data() + Position;
}

qsizetype Copier(QByteArray& Tampon, qsizetype Position, const char* Debut, const char* Fin)
{
    std::memcpy(Place(Tampon, Position, Fin - Debut), Debut, std::size_t(Fin - Debut));
    return Position + (Fin - Debut);
}

bool EchappeMySQL(char16_t c)
{
    return c == '\'' || c == '"' || c == '\\' || c == '\t' || c == '\n' || c == '\r' || c == 0;
}

// The most bytes a text of Taille UTF-16 units takes as a literal: three a unit (a pair of four
// bytes is two units), two for an escape, and its quotes.
qsizetype TailleMaxTexte(qsizetype Taille)
{
    return 3 * Taille + 2;
}

// A text quoted with the server's escapes, as UTF-8: each character escaped as
// ZUBValSQL::AjouterTexteMySQL escapes it and encoded as QString::toUtf8 encodes it (a surrogate
// without its pair as '?'), straight into the bytes from Sortie, which has room for
// TailleMaxTexte(Valeur.size()) of them; returns where it ends.
char* EcrireTexteMySQLUtf8(char* Sortie, QStringView Valeur)
{
    char* d = Sortie;
    *d++ = '\'';
    const char16_t* c = Valeur.utf16();
    const char16_t* const fin = c + Valeur.size();
    for (; c != fin; ++c) {
        const char16_t u = *c;
        if (u < 0x80) {
            if (EchappeMySQL(u)) {
                *d++ = '\\';
                switch (u) {
                case '\t': *d++ = 't'; break;
                case '\n': *d++ = 'n'; break;
                case '\r': *d++ = 'r'; break;
                case 0: *d++ = '0'; break;
                default: *d++ = char(u);
                }
            } else {
                *d++ = char(u);
            }
        } else if (u < 0x800) {
            *d++ = char(0xC0 | (u >> 6));
            *d++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && c + 1 != fin && QChar::isLowSurrogate(c[1])) {
            const char32_t point = QChar::surrogateToUcs4(u, c[1]);
            ++c;
            *d++ = char(0xF0 | (point >> 18));
            *d++ = char(0x80 | ((point >> 12) & 0x3F));
            *d++ = char(0x80 | ((point >> 6) & 0x3F));
            *d++ = char(0x80 | (point & 0x3F));
        } else if (QChar::isSurrogate(u)) {
            *d++ = '?';
        } else {
            *d++ = char(0xE0 | (u >> 12));
            *d++ = char(0x80 | ((u >> 6) & 0x3F));
            *d++ = char(0x80 | (u & 0x3F));
        }
    }
    *d++ = '\'';
    return d;
}

// No adaptation of a statement of hundreds of rows, and no text built for each value: a number or
// a date is made in a buffer and appended at once; a text is escaped and encoded in place. The
// statement is made as the UTF-8 bytes the server receives, without a conversion on sending.
// Written into Tampon from Position (room made when needed); returns where the literal ends.
qsizetype EcrireLitteralMySQL(QByteArray& Tampon, qsizetype Position, const Variant& Valeur)
{
    switch (Valeur.Type()) {
    case varInteger:
    case varInt64: {
        const qint64 v = Valeur.AsInt64();
        char tampon[24];
        char* const fin = tampon + sizeof tampon;
        char* debut = EcrireChiffres(fin, v < 0 ? 0 - quint64(v) : quint64(v));
        if (v < 0) *--debut = '-';
        return Copier(Tampon, Position, debut, fin);
    }
    case varCurrency: {
        const qint64 brut = Valeur.AsCurrency().Raw();
        const quint64 absolu = brut < 0 ? 0 - quint64(brut) : quint64(brut);
        char tampon[32];
        char* const fin = tampon + sizeof tampon;
        char* debut = EcrireChiffres(fin, absolu % 10000, 4);
        *--debut = '.';
        debut = EcrireChiffres(debut, absolu / 10000);
        if (brut < 0) *--debut = '-';
        return Copier(Tampon, Position, debut, fin);
    }
    case varDouble: {
        const QByteArray reel = ZUBValSQL::Double(Valeur.AsDouble()).toLatin1();
        return Copier(Tampon, Position, reel.constData(), reel.constData() + reel.size());
    }
    case varBoolean: {
        const char chiffre = Valeur.AsBoolean() ? '1' : '0';
        return Copier(Tampon, Position, &chiffre, &chiffre + 1);
    }
    case varDate: {
        int annee = 0, mois = 0, jour = 0;
        DecodeDate(Valeur.AsDateTime(), annee, mois, jour);
        // 'YYYY-MM-DD', a year of more than four digits written whole.
        char tampon[32];
        char* const fin = tampon + sizeof tampon;
        char* debut = fin;
        *--debut = '\'';
        debut = EcrireChiffres(debut, quint64(jour), 2);
        *--debut = '-';
        debut = EcrireChiffres(debut, quint64(mois), 2);
        *--debut = '-';
        debut = EcrireChiffres(debut, quint64(annee), 4);
        *--debut = '\'';
        return Copier(Tampon, Position, debut, fin);
    }
    default: {
        const QString texte = Valeur.AsString();
        char* const debut = Place(Tampon, Position, TailleMaxTexte(texte.size()));
        return Position + (EcrireTexteMySQLUtf8(debut, texte) - debut);
    }
    }
}

} // namespace

void AjouterLitteralMySQL(QByteArray& Texte, const Variant& Valeur)
{
    Texte.truncate(EcrireLitteralMySQL(Texte, Texte.size(), Valeur));
}

void AjouterLitteralMySQL(QString& Texte, const Variant& Valeur)
{
    QByteArray octets;
    AjouterLitteralMySQL(octets, Valeur);
    Texte += QString::fromUtf8(octets);
}

QString LitteralSQL(const Variant& Valeur)
{
    switch (Valeur.Type()) {
    case varInteger:
    case varInt64: return QString::number(Valeur.AsInt64());
    case varDouble: return ZUBValSQLJet::Reel(Valeur.AsDouble());
    case varCurrency: return ZUBValSQL::Monnaie(Valeur.AsCurrency());
    case varBoolean: return ZUBValSQLJet::Booleen(Valeur.AsBoolean());
    case varDate: return ZUBValSQLJet::LaDate(Valeur.AsDateTime());
    default: return ZUBValSQLJet::Texte(Valeur.AsString());
    }
}

TInsertionEnMasse::TInsertionEnMasse(TZUBDataBase& Base, const QString& Table)
    : FBase(Base), FTable(Table), FPreparee(Base.Moteur() && Base.Moteur()->NomMoteur() == QStringLiteral("Jet")),
      FSurJet(dynamic_cast<TZUBMoteurJet*>(Base.Moteur()) != nullptr)
{
}

namespace {

// The single integer a statement reads; -1 when it reads nothing.
qint64 LireEntier64(TZUBDataBase& Base, const QString& Requete)
{
    const auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
    return requete->Eof() || requete->Fields(0).IsNull() ? -1 : requete->Fields(0).AsLargeInt();
}

} // namespace

bool TInsertionEnMasse::LitLesCompteurs(TZUBDataBase& Base)
{
    if (!Base.Moteur()) return false;
    if (Base.Moteur()->NomMoteur() == QStringLiteral("Jet")) return dynamic_cast<TZUBMoteurFichier*>(Base.Moteur()) != nullptr;
    // In the "interleaved" mode (2) another session's insert may take counters in the middle of
    // a statement's rows.
    auto* serveur = dynamic_cast<TZUBMoteurMySQL*>(Base.Moteur());
    return serveur && serveur->PasCompteursConsecutifs() > 0;
}

void TInsertionEnMasse::LireLesCompteurs(const QString& Compteur)
{
    FCompteur = Compteur;
    FCompteurs.clear();
    FRowid = TRowid::Inconnu;
    if (FPreparee) {
        if (!dynamic_cast<TZUBMoteurFichier*>(FBase.Moteur()))
            throw EGestion(QStringLiteral("Synchronisation : la table %1 ne peut donner le compteur de ses lignes").arg(FTable));
        return;
    }
    auto* serveur = dynamic_cast<TZUBMoteurMySQL*>(FBase.Moteur());
    FPas = serveur ? serveur->PasCompteursConsecutifs() : 0;
    if (FPas < 1) FPas = 1;
}

TInsertionEnMasse::~TInsertionEnMasse() = default;

void TInsertionEnMasse::PreparerJeuDeDonnees(const TLigneAEcrire& Ligne)
{
    FJeu = std::make_unique<TJeuInsertion>(FTable);
    const QList<const char*>& noms = Ligne.Noms();
    FNomsJeu.assign(noms.cbegin(), noms.cend());
    for (qsizetype i = 0; i < noms.size(); ++i) {
        const Variant& valeur = Ligne.Valeurs()[i];
        FJeu->AddField(QLatin1String(noms[i]), TypeChamp(valeur), valeur.Type() == varUString ? 255 : 0);
    }
    FJeu->SetDataBase(&FBase);
    FJeu->Open();
}

// The literal of each column's default as the server's catalogue gives it (a text default
// quoted, a number as the column writes it); null for a column without one, and for every
// column on an engine other than the server's own.
void TInsertionEnMasse::PreparerInstruction(const TLigneAEcrire& Ligne)
{
    // A statement whose rows give their counters answers with the last one given, not the first of
    // a run of consecutive ones: the counters read from it would be other rows'.
    if (!FCompteur.isEmpty())
        for (const char* nom : Ligne.Noms())
            if (FCompteur.compare(QLatin1StringView(nom), Qt::CaseInsensitive) == 0)
                throw EGestion(QStringLiteral("Synchronisation : les lignes de %1 donnent leur compteur %2, qui ne peut être relu")
                                   .arg(FTable, FCompteur));
    QHash<QString, QString> defauts;
    if (auto* moteur = dynamic_cast<TZUBMoteurMySQL*>(FBase.Moteur())) {
        const auto requete = ZUBBdd::CreerRequete(
            FBase,
            QStringLiteral("select COLUMN_NAME, COLUMN_DEFAULT from information_schema.COLUMNS where (table_schema = %1) "
                           "and (table_name = %2)")
                .arg(ZUBValSQL::TexteMySQL(moteur->NomBaseDeDonnees()), ZUBValSQL::TexteMySQL(FTable)),
            true);
        for (requete->First(); !requete->Eof(); requete->Next())
            if (!requete->Fields(1).IsNull())
                defauts.insert(requete->Fields(0).AsString().toUpper(), requete->Fields(1).AsString());
    }
    for (const char* nom : Ligne.Noms()) {
        FNoms << QLatin1String(nom);
        FDefauts << defauts.value(FNoms.back().toUpper()).toUtf8();
    }
    FEcrite.assign(std::size_t(FNoms.size()), false);
}

void TInsertionEnMasse::Ajouter(TLigneAEcrire& Ligne)
{
    if (Ligne.Prise())
        throw EGestion(QStringLiteral("Synchronisation : une ligne de %1 est ajoutée de nouveau sans avoir été remplie").arg(FTable));
    // Whichever way it goes, the row is taken: a caller that reuses it unfilled is refused on
    // every engine, not only where its values were exchanged.
    Ligne.Prendre();
    if (FPreparee) {
        AjouterSurFichier(Ligne);
        return;
    }
    if (FNoms.isEmpty()) PreparerInstruction(Ligne);
    const QList<Variant>& valeurs = Ligne.Valeurs();
    // The statement is cut into rows by the first row's count of columns.
    if (valeurs.size() != FNoms.size())
        throw EGestion(QStringLiteral("Synchronisation : une ligne de %1 n'a pas les colonnes des précédentes").arg(FTable));
    for (qsizetype i = 0; i < valeurs.size(); ++i) {
        const qsizetype debut = FTailleLitteraux;
        FTailleLitteraux = EcrireLitteralMySQL(FLitteraux, debut, valeurs[i]);
        FFins.push_back(FTailleLitteraux);
        if (!FEcrite[std::size_t(i)]
            && (FDefauts[i].isEmpty()
                || QByteArrayView(FLitteraux.constData() + debut, FTailleLitteraux - debut) != QByteArrayView(FDefauts[i])))
            FEcrite[std::size_t(i)] = true;
    }
    if (++FNbLignes >= LignesParInstruction) Terminer();
}

// In a block of the Jet engine, rows whose counters are not needed or are their rowids go by
// groups: one statement's overhead (its start, the table's counter written back, its end) is then
// paid once a group rather than once a row, which is most of a narrow row's cost. Elsewhere, and
// for a counter that is not the rowid, each row goes on its own as before.
void TInsertionEnMasse::AjouterSurFichier(TLigneAEcrire& Ligne)
{
    // Rows go in the order they were given: their counters are read in that order.
    EnvoyerRangees();
    PreparerSurFichier(Ligne);
    if (GroupeSurFichier()) {
        GarderDansGroupe(Ligne);
        if (FNbGroupe >= LignesParGroupe) EnvoyerGroupe();
        return;
    }
    EnvoyerGroupe();
    AjouterUneLigne(Ligne.Valeurs());
}

namespace {

// A row's columns bound straight into its parameters of the statement, each column checked to be
// the writer's next one (known by the address of its name, else by the name itself).
class TColonnesLiees final : public TSortieColonnes {
public:
    TColonnesLiees(TZUBMoteurJet::TLieurLigne& Lieur, const std::vector<const char*>& Noms, const QString& Table)
        : FLieur(Lieur), FNoms(Noms), FTable(Table)
    {
    }
    void Entier(const char* Nom, int Valeur) override
    {
        Colonne(Nom);
        FLieur.Entier(Valeur);
    }
    void Booleen(const char* Nom, bool Valeur) override
    {
        Colonne(Nom);
        FLieur.Booleen(Valeur);
    }
    void Reel(const char* Nom, double Valeur) override
    {
        Colonne(Nom);
        FLieur.Reel(Valeur);
    }
    void Montant(const char* Nom, Currency Valeur) override
    {
        Colonne(Nom);
        FLieur.Monnaie(Valeur.Raw());
    }
    void Date(const char* Nom, TDateTime Valeur) override
    {
        Colonne(Nom);
        FLieur.Date(Valeur.Valeur);
    }
    void Texte(const char* Nom, const QString& Valeur) override
    {
        Colonne(Nom);
        FLieur.Texte(Valeur);
    }
    void Lettre(const char* Nom, QChar Valeur) override
    {
        Colonne(Nom);
        FLieur.Texte(QStringView(&Valeur, Valeur.isNull() ? 0 : 1));
    }

private:
    // The same name string as the first row's is the usual case, checked inline.
    void Colonne(const char* Nom)
    {
        const std::size_t i = std::size_t(FColonne++);
        if (i < FNoms.size() && FNoms[i] == Nom) [[likely]]
            return;
        ComparerNom(i, Nom);
    }
    void ComparerNom(std::size_t Index, const char* Nom) const
    {
        if (Index >= FNoms.size() || std::strcmp(FNoms[Index], Nom) != 0)
            throw EGestion(QStringLiteral("Synchronisation : une ligne de %1 n'a pas les colonnes des précédentes").arg(FTable));
    }

    TZUBMoteurJet::TLieurLigne& FLieur;
    const std::vector<const char*>& FNoms;
    const QString& FTable;
    int FColonne = 0;
};

} // namespace

// The dataset of the first row's columns, and whether the counter is the rowid.
void TInsertionEnMasse::PreparerSurFichier(const TLigneAEcrire& Ligne)
{
    if (!FJeu) PreparerJeuDeDonnees(Ligne);
    if (!FCompteur.isEmpty() && FRowid == TRowid::Inconnu) {
        auto& fichier = static_cast<TZUBMoteurFichier&>(*FBase.Moteur());
        FRowid = fichier.CompteurEstRowid(FCompteur, FTable) ? TRowid::Oui : TRowid::Non;
    }
}

// A row bound straight goes where a row of values would go by a group. The first row is also made
// into a row of values, once, for the writer's dataset (its fields, their types); a row of any
// other road goes as a row of values.
void TInsertionEnMasse::AjouterRangee(TRangee Rangee)
{
    if (FPreparee && !FJeu) {
        FLigneRangee.Vider();
        TColonnesDeLigne colonnes(FLigneRangee);
        Rangee(colonnes);
        PreparerSurFichier(FLigneRangee);
    }
    if (FPreparee && GroupeSurFichier()) {
        EnvoyerGroupe();
        FRangees.push_back(std::move(Rangee));
        if (int(FRangees.size()) >= LignesParGroupe) EnvoyerRangees();
        return;
    }
    FLigneRangee.Vider();
    TColonnesDeLigne colonnes(FLigneRangee);
    Rangee(colonnes);
    Ajouter(FLigneRangee);
}

// Sent or failed, the rows leave the group, as a group of values does.
void TInsertionEnMasse::EnvoyerRangees()
{
    if (FRangees.empty()) return;
    std::vector<TRangee> rangees;
    rangees.swap(FRangees);
    auto& moteur = static_cast<TZUBMoteurJet&>(*FBase.Moteur());
    std::vector<qint64>* compteurs = FCompteur.isEmpty() ? nullptr : &FCompteurs;
    auto lier = [this](const TRangee& Rangee, TZUBMoteurJet::TLieurLigne& Lieur) {
        TColonnesLiees colonnes(Lieur, FNomsJeu, FTable);
        Rangee(colonnes);
    };
    const int nbLignes = int(rangees.size());
    if (nbLignes == LignesParGroupe) {
        moteur.AjouterLignesLieesDansBloc(*FJeu, nbLignes, [&](int Ligne, TZUBMoteurJet::TLieurLigne& Lieur) {
            lier(rangees[std::size_t(Ligne)], Lieur);
        }, compteurs);
    } else {
        // A last, shorter group goes row by row, as a group of values does.
        for (const TRangee& rangee : rangees)
            moteur.AjouterLignesLieesDansBloc(*FJeu, 1, [&](int, TZUBMoteurJet::TLieurLigne& Lieur) { lier(rangee, Lieur); },
                                              compteurs);
    }
    // The list's room is kept for the next group.
    rangees.clear();
    FRangees.swap(rangees);
}

void TInsertionEnMasse::AjouterUneLigne(const QList<Variant>& Valeurs)
{
    auto& fichier = static_cast<TZUBMoteurFichier&>(*FBase.Moteur());
    fichier.Ajouter(*FJeu, Valeurs);
    if (!FCompteur.isEmpty())
        FCompteurs.push_back(FRowid == TRowid::Oui ? fichier.DerniereLigneInseree()
                                                   : fichier.CompteurDerniereInsertion(FCompteur, FTable));
}

bool TInsertionEnMasse::GroupeSurFichier()
{
    return FSurJet && FBase.Moteur()->BlocTransactionnelActif()
           && (FCompteur.isEmpty() || FRowid == TRowid::Oui);
}

// The group's slots keep their lists from one group to the next: a row's values are exchanged with
// its slot's, without a list allocated nor a value copied for each row.
void TInsertionEnMasse::GarderDansGroupe(TLigneAEcrire& Ligne)
{
    if (FGroupe.empty()) FGroupe.resize(std::size_t(LignesParGroupe));
    Ligne.EchangerValeurs(FGroupe[std::size_t(FNbGroupe)]);
    ++FNbGroupe;
}

void TInsertionEnMasse::EnvoyerGroupe()
{
    if (FNbGroupe == 0) return;
    // Sent or failed, the rows leave the group: a failure is the whole statement's.
    const int nbLignes = std::exchange(FNbGroupe, 0);
    if (nbLignes == LignesParGroupe) {
        static_cast<TZUBMoteurJet&>(*FBase.Moteur()).AjouterLignesDansBloc(*FJeu, FGroupe, FCompteur.isEmpty() ? nullptr : &FCompteurs);
        return;
    }
    // A last, shorter group goes row by row: a statement of its size would be prepared (a cost of
    // its own, growing with its rows) for it alone.
    for (int ligne = 0; ligne < nbLignes; ++ligne) AjouterUneLigne(FGroupe[std::size_t(ligne)]);
}

void TInsertionEnMasse::Terminer()
{
    if (FPreparee) {
        EnvoyerGroupe();
        EnvoyerRangees();
        return;
    }
    if (FNbLignes == 0) return;
    const qsizetype nbColonnes = FNoms.size();
    QStringList noms;
    for (qsizetype c = 0; c < nbColonnes; ++c)
        if (FEcrite[std::size_t(c)]) noms << FNoms[c];
    QByteArray instruction = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(FTable, noms.join(QStringLiteral(", "))).toUtf8();
    // Written in place into room for every literal, each row's brackets and commas, then cut to
    // what was written: tens of thousands of short literals, each copied without an append's checks.
    const qsizetype entete = instruction.size();
    instruction.resize(entete + FTailleLitteraux + FNbLignes * (nbColonnes + 3));
    char* sortie = instruction.data() + entete;
    const char* const litteraux = FLitteraux.constData();
    qsizetype debut = 0;
    for (int r = 0; r < FNbLignes; ++r) {
        if (r != 0) *sortie++ = ',';
        *sortie++ = '(';
        bool premiere = true;
        for (qsizetype c = 0; c < nbColonnes; ++c) {
            const qsizetype fin = FFins[std::size_t(r * nbColonnes + c)];
            if (FEcrite[std::size_t(c)]) {
                if (!premiere) *sortie++ = ',';
                sortie = std::copy(litteraux + debut, litteraux + fin, sortie);
                premiere = false;
            }
            debut = fin;
        }
        *sortie++ = ')';
    }
    instruction.truncate(sortie - instruction.constData());
    const int nbLignes = FNbLignes;
    // Emptied, its room kept for the next statement's literals.
    FTailleLitteraux = 0;
    FFins.clear();
    FEcrite.assign(std::size_t(nbColonnes), false);
    FNbLignes = 0;
    TZUBDAL& moteur = *FBase.Moteur();
    auto* serveur = dynamic_cast<TZUBMoteurMySQL*>(&moteur);
    if (serveur) {
        serveur->EnvoyerInsertionUtf8(FTable, instruction);
    } else {
        // The literals are the server's own (backslash escapes): the engine must not adapt them
        // again, which would double the backslash before a quote and break the statement.
        const bool avant = moteur.RequeteDejaAdaptee();
        moteur.SetRequeteDejaAdaptee(true);
        try {
            moteur.EnvoyerRequeteSansAdaptation(QString::fromUtf8(instruction));
        } catch (...) {
            moteur.SetRequeteDejaAdaptee(avant);
            throw;
        }
        moteur.SetRequeteDejaAdaptee(avant);
    }
    if (FCompteur.isEmpty()) return;
    // In a block no counter is read: a text statement is still waiting there (the server's bulk
    // insert, sent at once, is refused the same way).
    if (moteur.BlocTransactionnelActif())
        throw EGestion(QStringLiteral("Synchronisation : les compteurs de la table %1 ne peuvent être lus dans un bloc").arg(FTable));
    // The first counter of the statement's rows; the others follow it, one step apart. The server's
    // engine holds it from the statement's answer; another engine is asked.
    const qint64 premier = serveur ? serveur->PremierCompteurInsere() : LireEntier64(FBase, QStringLiteral("SELECT LAST_INSERT_ID()"));
    if (premier <= 0)
        throw EGestion(QStringLiteral("Synchronisation : le compteur des lignes insérées dans %1 est introuvable").arg(FTable));
    for (int r = 0; r < nbLignes; ++r) FCompteurs.push_back(premier + r * FPas);
}
