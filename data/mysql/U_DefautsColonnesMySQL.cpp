// Held rows' INSERTs without the columns each row gives its default.
#include "U_DefautsColonnesMySQL.h"

#include "U_MaintenanceSchemasSQL.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBValSQL.h"

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <optional>

namespace {

// Moves whenever a connection sends what may change a table's columns.
std::atomic<quint64> EpoqueStructure{1};

bool Espace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool Lettre(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool MotEgal(QStringView Texte, QLatin1StringView Mot)
{
    return Texte.compare(Mot, Qt::CaseInsensitive) == 0;
}

void PasserEspaces(QStringView Texte, qsizetype& i)
{
    while (i < Texte.size() && Espace(Texte[i].unicode()))
        ++i;
}

// Past the quoted text, name or identifier starting at i (its quote); false when it never ends.
// A backslash escapes the next character inside '...' and "..." (the session keeps backslash
// escapes), not inside `...`; a doubled quote stands for one.
bool PasserLitteral(QStringView Texte, qsizetype& i)
{
    const char16_t guillemet = Texte[i].unicode();
    for (qsizetype j = i + 1; j < Texte.size(); ++j) {
        const char16_t c = Texte[j].unicode();
        if (c == u'\\' && guillemet != u'`') {
            ++j;
        } else if (c == guillemet) {
            if (j + 1 < Texte.size() && Texte[j + 1] == guillemet) {
                ++j;
                continue;
            }
            i = j + 1;
            return true;
        }
    }
    return false;
}

// A comment could hide anything from this reading: its start is refused.
bool DebutCommentaire(QStringView Texte, qsizetype i)
{
    const char16_t c = Texte[i].unicode();
    const char16_t suivant = i + 1 < Texte.size() ? Texte[i + 1].unicode() : u'\0';
    return c == u'#' || (c == u'-' && suivant == u'-') || (c == u'/' && suivant == u'*');
}

bool OrdreOrdinaire(QStringView Mot)
{
    static constexpr QLatin1StringView ordres[] = {
        QLatin1StringView("INSERT"), QLatin1StringView("SELECT"), QLatin1StringView("UPDATE"),
        QLatin1StringView("DELETE"), QLatin1StringView("REPLACE"), QLatin1StringView("SAVEPOINT"),
        QLatin1StringView("RELEASE"), QLatin1StringView("ROLLBACK"), QLatin1StringView("COMMIT"),
        QLatin1StringView("START"), QLatin1StringView("BEGIN"), QLatin1StringView("SHOW")};
    return std::any_of(std::begin(ordres), std::end(ordres), [&](QLatin1StringView o) { return MotEgal(Mot, o); });
}

// Whether every statement of the text reads, writes rows, or sets or ends a savepoint or a
// transaction: none of these changes a table's columns.
bool SeulementOrdinaires(QStringView Texte)
{
    qsizetype i = 0;
    for (;;) {
        while (i < Texte.size() && (Espace(Texte[i].unicode()) || Texte[i] == u'('))
            ++i;
        if (i >= Texte.size())
            return true;
        const qsizetype debut = i;
        while (i < Texte.size() && Lettre(Texte[i].unicode()))
            ++i;
        if (!OrdreOrdinaire(Texte.mid(debut, i - debut)))
            return false;
        while (i < Texte.size() && Texte[i] != u';') {
            const char16_t c = Texte[i].unicode();
            if (c == u'\'' || c == u'"' || c == u'`') {
                if (!PasserLitteral(Texte, i))
                    return false;
            } else if (DebutCommentaire(Texte, i)) {
                return false;
            } else {
                ++i;
            }
        }
        ++i;
    }
}

// The parts of a plain decimal number ([-]digits[.digits]): its sign, its integer digits without
// leading zeros and its decimals without trailing zeros. False for anything else, and for a
// negative zero (a double column may keep its sign).
bool PartiesNombre(QStringView Texte, bool& Negatif, QStringView& Entier, QStringView& Decimales)
{
    Negatif = Texte.startsWith(u'-');
    const QStringView corps = Texte.mid(Negatif ? 1 : 0);
    const qsizetype point = corps.indexOf(u'.');
    Entier = point < 0 ? corps : corps.left(point);
    Decimales = point < 0 ? QStringView() : corps.mid(point + 1);
    const auto chiffres = [](QStringView t) {
        return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if ((Entier.isEmpty() && Decimales.isEmpty()) || !chiffres(Entier) || !chiffres(Decimales))
        return false;
    while (!Entier.isEmpty() && Entier.front() == u'0')
        Entier = Entier.mid(1);
    while (!Decimales.isEmpty() && Decimales.back() == u'0')
        Decimales.chop(1);
    return !(Negatif && Entier.isEmpty() && Decimales.isEmpty());
}

// A truth written as a word: its number.
QStringView Verite(QStringView Texte)
{
    if (Texte.size() != 4 && Texte.size() != 5)
        return {};
    if (MotEgal(Texte, QLatin1StringView("TRUE")))
        return u"1";
    if (MotEgal(Texte, QLatin1StringView("FALSE")))
        return u"0";
    return {};
}

// A plain decimal number (or TRUE/FALSE) written the one way its exact value is: no leading zero,
// no trailing decimal zero. False for anything else.
bool NombreCanonique(QStringView Texte, QString& Canonique)
{
    if (const QStringView verite = Verite(Texte); !verite.isEmpty()) {
        Canonique = verite.toString();
        return true;
    }
    bool negatif = false;
    QStringView entier, decimales;
    if (!PartiesNombre(Texte, negatif, entier, decimales))
        return false;
    Canonique.clear();
    if (negatif)
        Canonique += u'-';
    if (entier.isEmpty())
        Canonique += u'0';
    else
        Canonique += entier;
    if (!decimales.isEmpty()) {
        Canonique += u'.';
        Canonique += decimales;
    }
    return true;
}

// Whether the literal is a number of the canonical one's exact value, read without making its own
// canonical text (a held entry compares hundreds of literals).
bool MemeNombre(QStringView Litteral, QStringView Canonique)
{
    if (const QStringView verite = Verite(Litteral); !verite.isEmpty())
        return Canonique == verite;
    bool negatif = false;
    QStringView entier, decimales;
    if (!PartiesNombre(Litteral, negatif, entier, decimales))
        return false;
    if (negatif != Canonique.startsWith(u'-'))
        return false;
    QStringView reste = Canonique.mid(negatif ? 1 : 0);
    const QStringView partieEntiere = entier.isEmpty() ? QStringView(u"0") : entier;
    if (!reste.startsWith(partieEntiere))
        return false;
    reste = reste.mid(partieEntiere.size());
    if (decimales.isEmpty())
        return reste.isEmpty();
    return reste.size() == decimales.size() + 1 && reste.front() == u'.' && reste.mid(1) == decimales;
}

bool TypeParmi(const QString& Type, std::initializer_list<QLatin1StringView> Types)
{
    return std::any_of(Types.begin(), Types.end(), [&](QLatin1StringView t) { return MotEgal(Type, t); });
}

bool TypeNumerique(const QString& Type)
{
    using L = QLatin1StringView;
    return TypeParmi(Type, {L("tinyint"), L("smallint"), L("mediumint"), L("int"), L("bigint"), L("decimal"),
                            L("float"), L("double")});
}

// Texts and dates read from their literal as the default was: a timestamp is left out, since the
// session's time zone converts it.
bool TypeTexte(const QString& Type)
{
    using L = QLatin1StringView;
    return TypeParmi(Type, {L("char"), L("varchar"), L("tinytext"), L("text"), L("mediumtext"), L("longtext"),
                            L("enum"), L("set"), L("date"), L("datetime"), L("time")});
}

// Whether a literal stands for the text Valeur. Each character of the text takes one or two of
// the literal's (an escape, a doubled quote): a literal too short or too long for it is not it,
// and one quoted without any escape inside is its inside.
bool EstLeTexte(const QString& Valeur, QStringView Litteral, QString& Tampon)
{
    const qsizetype dedans = Litteral.size() - 2;
    if (dedans < Valeur.size() || dedans > 2 * Valeur.size() + 1)
        return false;
    if (Litteral.front() == u'\'' && Litteral.back() == u'\'' && Litteral.sliced(1, dedans) == Valeur
        && !Valeur.contains(u'\'') && !Valeur.contains(u'\\'))
        return true;
    return ZUBValSQL::TexteMySQLLu(Litteral, Tampon) && Tampon == Valeur;
}

bool EstLeDefaut(const TDefautsColonnesMySQL::TDefaut& Defaut, QStringView Litteral, QString& Tampon)
{
    using G = TDefautsColonnesMySQL::TDefaut::TGenre;
    switch (Defaut.Genre) {
    case G::Texte:
        return EstLeTexte(Defaut.Valeur, Litteral, Tampon);
    case G::Nombre:
        return Litteral == Defaut.Valeur || MemeNombre(Litteral, Defaut.Valeur);
    case G::Null:
        return MotEgal(Litteral, QLatin1StringView("NULL"));
    case G::Aucun:
        break;
    }
    return false;
}

// The end of the literal starting at i: the ',' or ')' that follows it outside parentheses and
// quotes. False on a text that ends first or holds a comment.
bool FinLitteral(QStringView Texte, qsizetype& i)
{
    int profondeur = 0;
    while (i < Texte.size()) {
        switch (Texte[i].unicode()) {
        case u'\'':
        case u'"':
        case u'`':
            if (!PasserLitteral(Texte, i))
                return false;
            continue;
        case u'#':
        case u'-':
        case u'/':
            if (DebutCommentaire(Texte, i))
                return false;
            break;
        case u'(':
            ++profondeur;
            break;
        case u')':
            if (profondeur-- == 0)
                return true;
            break;
        case u',':
            if (profondeur == 0)
                return true;
            break;
        default:
            break;
        }
        ++i;
    }
    return false;
}

QStringView SansEspacesFinaux(QStringView Texte)
{
    while (!Texte.isEmpty() && Espace(Texte.back().unicode()))
        Texte.chop(1);
    return Texte;
}

// Each row's literals (places in Texte), read from Debut; false when the rows are not plain
// "(a, b, …), (…)" lists of Colonnes literals up to the end.
bool LireLignes(QStringView Texte, qsizetype Debut, std::size_t Colonnes, std::vector<QStringView>& Litteraux)
{
    qsizetype i = Debut;
    for (;;) {
        PasserEspaces(Texte, i);
        if (i >= Texte.size() || Texte[i] != u'(')
            return false;
        ++i;
        for (std::size_t k = 0; k < Colonnes; ++k) {
            PasserEspaces(Texte, i);
            const qsizetype debut = i;
            if (!FinLitteral(Texte, i) || i == debut)
                return false;
            Litteraux.push_back(SansEspacesFinaux(Texte.mid(debut, i - debut)));
            if (Texte[i] != (k + 1 == Colonnes ? u')' : u','))
                return false;
            ++i;
        }
        PasserEspaces(Texte, i);
        if (i >= Texte.size())
            return true;
        if (Texte[i] != u',')
            return false;
        ++i;
    }
}

QStringView SansEspaces(QStringView Texte)
{
    while (!Texte.isEmpty() && Espace(Texte.front().unicode()))
        Texte = Texte.sliced(1);
    return SansEspacesFinaux(Texte);
}

// The end of the first literals of a row, those of numbers and truths: the comma (or, for the
// row's last literal, the closing) that follows Debut; -1 when there is none.
qsizetype FinSimple(QStringView Ligne, qsizetype Debut, bool Derniere)
{
    const qsizetype fin = Derniere ? Ligne.size() - 1 : Ligne.size();
    for (qsizetype i = Debut; i < fin; ++i)
        if (Ligne[i] == u',')
            return Derniere ? -1 : i;
    return Derniere ? fin : -1;
}

// The literals of a row at the places its maker gave (TBornes); false when a place does not
// fall just after the row's opening or one of its commas, or leaves a literal empty. A literal
// without blanks around it, as a maker writes them, is taken as it lies.
bool LitterauxBornes(QStringView Ligne, const TDefautsColonnesMySQL::TBornes& Bornes, std::size_t Colonnes,
                     std::vector<QStringView>& Litteraux)
{
    const qsizetype taille = Ligne.size();
    if (Colonnes == 0 || Bornes.DepuisFin.size() != Colonnes || taille < 2 || Ligne.front() != u'('
        || Ligne.back() != u')')
        return false;
    const std::size_t simples = static_cast<std::size_t>(std::clamp<int>(Bornes.Simples, 0, static_cast<int>(Colonnes)));
    const qsizetype* depuisFin = Bornes.DepuisFin.data();
    const QChar* texte = Ligne.data();
    qsizetype debut = 1;
    for (std::size_t k = 0; k < Colonnes; ++k) {
        const bool derniere = k + 1 == Colonnes;
        qsizetype fin = 0;
        if (k < simples) {
            fin = FinSimple(Ligne, debut, derniere);
        } else {
            if (taille - depuisFin[k] != debut)
                return false;
            fin = derniere ? taille - 1 : taille - depuisFin[k + 1] - 1;
        }
        if (fin <= debut || fin >= taille || texte[fin] != (derniere ? u')' : u','))
            return false;
        if (Espace(texte[debut].unicode()) || Espace(texte[fin - 1].unicode())) {
            const QStringView litteral = SansEspaces(Ligne.sliced(debut, fin - debut));
            if (litteral.isEmpty())
                return false;
            Litteraux.push_back(litteral);
        } else {
            Litteraux.emplace_back(texte + debut, fin - debut);
        }
        debut = fin + 1;
    }
    return true;
}

// A name of the head, backquoted or bare, at i; its text without quotes.
bool LireNom(QStringView Texte, qsizetype& i, QStringView& Nom)
{
    if (i < Texte.size() && Texte[i] == u'`') {
        const qsizetype debut = i;
        if (!PasserLitteral(Texte, i))
            return false;
        Nom = Texte.mid(debut + 1, i - debut - 2);
        return !Nom.contains(u'`');
    }
    const qsizetype debut = i;
    while (i < Texte.size() && (Lettre(Texte[i].unicode()) || Texte[i].isDigit() || Texte[i] == u'_'))
        ++i;
    Nom = Texte.mid(debut, i - debut);
    return !Nom.isEmpty();
}

bool LireMot(QStringView Texte, qsizetype& i, QLatin1StringView Mot)
{
    PasserEspaces(Texte, i);
    if (!MotEgal(Texte.mid(i, Mot.size()), Mot))
        return false;
    i += Mot.size();
    return i < Texte.size() && (Espace(Texte[i].unicode()) || Texte[i] == u'(' || Texte[i] == u'`');
}

// "INSERT INTO T (a, b) VALUES ": the table, the names' places and where the rows start.
bool LireEntete(QStringView Texte, QStringView& Table, std::vector<std::pair<qsizetype, qsizetype>>& Noms,
                qsizetype& FinTable, qsizetype& Fin)
{
    qsizetype i = 0;
    if (!LireMot(Texte, i, QLatin1StringView("INSERT")) || !LireMot(Texte, i, QLatin1StringView("INTO")))
        return false;
    PasserEspaces(Texte, i);
    if (!LireNom(Texte, i, Table))
        return false;
    FinTable = i;
    PasserEspaces(Texte, i);
    if (i >= Texte.size() || Texte[i] != u'(')
        return false;
    do {
        ++i;
        PasserEspaces(Texte, i);
        QStringView nom;
        if (!LireNom(Texte, i, nom))
            return false;
        Noms.emplace_back(nom.data() - Texte.data(), nom.size());
        PasserEspaces(Texte, i);
    } while (i < Texte.size() && Texte[i] == u',');
    if (i >= Texte.size() || Texte[i] != u')')
        return false;
    ++i;
    if (!LireMot(Texte, i, QLatin1StringView("VALUES")))
        return false;
    PasserEspaces(Texte, i);
    Fin = i;
    return true;
}

// Most literals compared are a few characters long: compared in place, without a call.
bool MemeTexte(QStringView A, QStringView B)
{
    const qsizetype taille = A.size();
    if (taille != B.size())
        return false;
    if (taille > 16)
        return std::memcmp(A.data(), B.data(), static_cast<std::size_t>(taille) * sizeof(QChar)) == 0;
    const QChar* a = A.data();
    const QChar* b = B.data();
    for (qsizetype i = 0; i < taille; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

void Ecrire(QChar*& Sortie, QStringView Texte)
{
    Sortie = std::copy(Texte.begin(), Texte.end(), Sortie);
}

void Ecrire(QChar*& Sortie, QLatin1StringView Texte)
{
    for (const char c : Texte)
        *Sortie++ = QChar(static_cast<uchar>(c));
}

// The statement again without the columns left out: the head's table, the names kept, and each
// row's literals kept, as written. Kept literals that lie one comma apart in their row, as a
// maker writes them, are copied together. Written in place into room enough for every literal:
// a row's kept literals and their commas take no more than the text of the rows they were read
// from (TailleLignes), each row's separators 4 more.
QString SansColonnes(QStringView Texte, qsizetype FinTable, const std::vector<std::pair<qsizetype, qsizetype>>& Noms,
                     const std::vector<char>& Omises, const std::vector<QStringView>& Litteraux,
                     qsizetype TailleLignes)
{
    const std::size_t colonnes = Noms.size();
    qsizetype place = FinTable + 12 + 4 * static_cast<qsizetype>(Litteraux.size() / colonnes) + TailleLignes;
    for (std::size_t k = 0; k < colonnes; ++k)
        place += Noms[k].second + 3;
    QString sortie(place, Qt::Uninitialized);
    QChar* p = sortie.data();
    Ecrire(p, Texte.left(FinTable));
    Ecrire(p, QLatin1StringView(" ("));
    bool premier = true;
    for (std::size_t k = 0; k < colonnes; ++k) {
        if (Omises[k])
            continue;
        Ecrire(p, QLatin1StringView(premier ? "`" : ",`"));
        Ecrire(p, Texte.sliced(Noms[k].first, Noms[k].second));
        *p++ = u'`';
        premier = false;
    }
    Ecrire(p, QLatin1StringView(") VALUES "));
    for (std::size_t debut = 0; debut < Litteraux.size(); debut += colonnes) {
        Ecrire(p, QLatin1StringView(debut == 0 ? "(" : "), ("));
        const QChar* debutSuite = nullptr;
        const QChar* finSuite = nullptr;
        for (std::size_t k = 0; k < colonnes; ++k) {
            if (Omises[k])
                continue;
            const QStringView litteral = Litteraux[debut + k];
            if (debutSuite && litteral.data() == finSuite + 1 && *finSuite == u',') {
                finSuite = litteral.data() + litteral.size();
                continue;
            }
            if (debutSuite) {
                p = std::copy(debutSuite, finSuite, p);
                *p++ = u',';
            }
            debutSuite = litteral.data();
            finSuite = debutSuite + litteral.size();
        }
        p = std::copy(debutSuite, finSuite, p);
    }
    *p++ = u')';
    sortie.truncate(p - sortie.constData());
    return sortie;
}

} // namespace

TDefautsColonnesMySQL::TDefaut TDefautsColonnesMySQL::DefautLu(const QString& Defaut, bool DefautNull,
                                                                 const QString& Nullable, const QString& Extra,
                                                                 const QString& Type)
{
    TDefaut defaut;
    if (DefautNull || !Extra.trimmed().isEmpty())
        return defaut;
    if (Defaut == u"NULL") {
        if (Nullable == u"YES")
            defaut.Genre = TDefaut::TGenre::Null;
    } else if (TypeNumerique(Type)) {
        if (NombreCanonique(Defaut, defaut.Valeur))
            defaut.Genre = TDefaut::TGenre::Nombre;
    } else if (TypeTexte(Type) && Defaut.startsWith(u'\'')) {
        if (ZUBValSQL::TexteMySQLLu(Defaut, defaut.Valeur))
            defaut.Genre = TDefaut::TGenre::Texte;
    }
    return defaut;
}

bool TDefautsColonnesMySQL::NoterEnvoi(QStringView Requete)
{
    if (SeulementOrdinaires(Requete))
        return false;
    EpoqueStructure.fetch_add(1, std::memory_order_relaxed);
    return true;
}

quint64 TDefautsColonnesMySQL::Epoque()
{
    return EpoqueStructure.load(std::memory_order_relaxed);
}

void TDefautsColonnesMySQL::Valider(const TZUBConnexionMySQL& Connexion)
{
    const quint64 epoque = EpoqueStructure.load(std::memory_order_relaxed);
    if (FConnexion == &Connexion && FGeneration == Connexion.Generation() && FEpoque == epoque)
        return;
    FTables.clear();
    FEntetes.clear();
    FConnexion = &Connexion;
    FGeneration = Connexion.Generation();
    FEpoque = epoque;
}

// MariaDB writes a text default quoted (since 10.2.7), as a literal; other servers write it bare,
// where the text NULL and a null default cannot be told apart: nothing is left out there.
const TDefautsColonnesMySQL::TDefautsTable& TDefautsColonnesMySQL::Table(TZUBConnexionMySQL& Connexion, const QString& Nom)
{
    const QString cle = Nom.toUpper();
    const auto connue = FTables.find(cle);
    if (connue != FTables.end())
        return connue->second;
    const quint64 epoque = Epoque();
    if (std::optional<TDefautsTable> connus = TMaintenanceSchemasSQL::DefautsConnus(Connexion.Parametres(), cle))
        return FTables[cle] = std::move(*connus);
    TDefautsTable defauts;
    std::unique_ptr<TResultatMySQL> colonnes = Connexion.Interroger(
        QStringLiteral("SELECT COLUMN_NAME, COLUMN_DEFAULT, IS_NULLABLE, EXTRA, DATA_TYPE, VERSION() FROM "
                       "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = %1")
            .arg(ZUBValSQL::TexteMySQL(Nom)));
    static const QRegularExpression mariadb(QStringLiteral("^(\\d+)\\.(\\d+)\\..*MariaDB"));
    while (colonnes->Suivant()) {
        const QRegularExpressionMatch version = mariadb.match(colonnes->Texte(5));
        if (!version.hasMatch() || version.captured(1).toInt() * 100 + version.captured(2).toInt() < 1003)
            break;
        defauts[colonnes->Texte(0).toUpper()] = DefautLu(colonnes->Texte(1), colonnes->EstNull(1), colonnes->Texte(2),
                                                         colonnes->Texte(3), colonnes->Texte(4));
    }
    TMaintenanceSchemasSQL::RetenirDefauts(Connexion.Parametres(), cle, epoque, defauts);
    return FTables[cle] = std::move(defauts);
}

TDefautsColonnesMySQL::TEntete* TDefautsColonnesMySQL::Entete(TZUBConnexionMySQL& Connexion, QStringView Instruction)
{
    for (const auto& entete : FEntetes)
        if (Instruction.startsWith(entete->Texte))
            return entete.get();
    auto entete = std::make_unique<TEntete>();
    QStringView table;
    qsizetype fin = 0;
    if (!LireEntete(Instruction, table, entete->Noms, entete->FinTable, fin))
        return nullptr;
    entete->Texte = Instruction.left(fin).toString();
    const std::unordered_map<QString, TDefaut>& defauts = Table(Connexion, table.toString());
    for (const auto& [debut, taille] : entete->Noms) {
        const auto defaut = defauts.find(Instruction.mid(debut, taille).toString().toUpper());
        entete->Defauts.push_back(defaut == defauts.end() ? TDefaut() : defaut->second);
    }
    entete->Derniers.resize(entete->Defauts.size());
    entete->DerniersDefaut.assign(entete->Defauts.size(), -1);
    FEntetes.push_back(std::move(entete));
    return FEntetes.back().get();
}

TDefautsColonnesMySQL::TEntete* TDefautsColonnesMySQL::EnteteAllegeable(TZUBConnexionMySQL& Connexion,
                                                                        QStringView Instruction)
{
    // Connected first: a session opened now has its defaults read again.
    Connexion.Natif();
    Valider(Connexion);
    TEntete* entete = Entete(Connexion, Instruction);
    if (!entete
        || std::none_of(entete->Defauts.begin(), entete->Defauts.end(),
                        [](const TDefaut& d) { return d.Genre != TDefaut::TGenre::Aucun; }))
        return nullptr;
    return entete;
}

bool TDefautsColonnesMySQL::EstLeDefaut(TEntete& Entete, std::size_t Colonne, QStringView Litteral)
{
    QString& dernier = Entete.Derniers[Colonne];
    signed char& defaut = Entete.DerniersDefaut[Colonne];
    if (defaut >= 0 && MemeTexte(dernier, Litteral))
        return defaut != 0;
    QString tampon;
    defaut = ::EstLeDefaut(Entete.Defauts[Colonne], Litteral, tampon) ? 1 : 0;
    // Kept in the room it already has: no allocation once the column's literals are known.
    dernier.resize(Litteral.size());
    std::copy(Litteral.begin(), Litteral.end(), dernier.begin());
    return defaut != 0;
}

QString TDefautsColonnesMySQL::SansDefauts(TEntete& Entete, const std::vector<QStringView>& Litteraux,
                                           qsizetype TailleLignes)
{
    const std::size_t colonnes = Entete.Defauts.size();
    std::vector<char> omises(colonnes);
    for (std::size_t k = 0; k < colonnes; ++k)
        omises[k] = Entete.Defauts[k].Genre != TDefaut::TGenre::Aucun;
    for (std::size_t debut = 0; debut < Litteraux.size(); debut += colonnes)
        for (std::size_t k = 0; k < colonnes; ++k)
            // A literal the row before gave too was that row's default: no need to judge it again.
            omises[k] = omises[k]
                        && ((debut > 0 && MemeTexte(Litteraux[debut + k], Litteraux[debut - colonnes + k]))
                            || EstLeDefaut(Entete, k, Litteraux[debut + k]));
    if (std::all_of(omises.begin(), omises.end(), [](char o) { return o; }))
        omises.front() = false;
    if (std::none_of(omises.begin(), omises.end(), [](char o) { return o; }))
        return QString();
    return SansColonnes(Entete.Texte, Entete.FinTable, Entete.Noms, omises, Litteraux, TailleLignes);
}

QString TDefautsColonnesMySQL::Alleger(TZUBConnexionMySQL& Connexion, const QString& Instruction)
{
    TEntete* entete = EnteteAllegeable(Connexion, Instruction);
    std::vector<QStringView> litteraux;
    if (!entete || !LireLignes(Instruction, entete->Texte.size(), entete->Defauts.size(), litteraux))
        return Instruction;
    const QString allegee = SansDefauts(*entete, litteraux, Instruction.size());
    return allegee.isNull() ? Instruction : allegee;
}

QString TDefautsColonnesMySQL::Alleger(TZUBConnexionMySQL& Connexion, const QString& Entete,
                                       const std::vector<TLigne>& Lignes)
{
    QString telle;
    const auto jointe = [&]() {
        qsizetype taille = Entete.size();
        for (const TLigne& ligne : Lignes)
            taille += ligne.Texte.size() + 2;
        telle.reserve(taille);
        telle += Entete;
        for (std::size_t i = 0; i < Lignes.size(); ++i) {
            if (i > 0)
                telle += QLatin1StringView(", ");
            telle += Lignes[i].Texte;
        }
        return telle;
    };
    TEntete* entete = EnteteAllegeable(Connexion, Entete);
    if (!entete || entete->Texte.size() != Entete.size())
        return Alleger(Connexion, jointe());
    const std::size_t colonnes = entete->Defauts.size();
    std::vector<QStringView> litteraux;
    litteraux.reserve(colonnes * Lignes.size());
    qsizetype tailleLignes = 0;
    for (const TLigne& ligne : Lignes) {
        tailleLignes += ligne.Texte.size();
        const std::size_t avant = litteraux.size();
        if (ligne.Bornes && LitterauxBornes(ligne.Texte, *ligne.Bornes, colonnes, litteraux))
            continue;
        litteraux.resize(avant);
        if (!LireLignes(ligne.Texte, 0, colonnes, litteraux))
            return jointe();
    }
    const QString allegee = SansDefauts(*entete, litteraux, tailleLignes);
    return allegee.isNull() ? jointe() : allegee;
}
