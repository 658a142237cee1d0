#include "JetRequete.h"

#include "JetDates.h"
#include "JetVersions.h"

#include <sqlite3.h>

#include <cmath>

JetType TypeDeclare(const QString& Declaration, int* Taille)
{
    const QString d = Declaration.toUpper();
    if (Taille) {
        const qsizetype ouverture = d.indexOf(QLatin1Char('('));
        *Taille = ouverture < 0 ? 0 : d.mid(ouverture + 1).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(','), 0, 0).toInt();
    }
    if (d.startsWith(QLatin1String("LONGTEXT")))
        return JetType::Memo;
    if (d.startsWith(QLatin1String("VARCHAR")) || d.startsWith(QLatin1String("TEXT")) || d.startsWith(QLatin1String("CHAR")))
        return JetType::Texte;
    if (d.startsWith(QLatin1String("CURRENCY")))
        return JetType::Monnaie;
    if (d.startsWith(QLatin1String("DATETIME")))
        return JetType::DateHeure;
    // The SQLite engine declares Booleans BIT and words BYTES; Jet DDL says YESNO and BYTE.
    if (d.startsWith(QLatin1String("BOOLEAN")) || d == QLatin1String("BIT") || d.startsWith(QLatin1String("YESNO")))
        return JetType::Booleen;
    if (d.contains(QLatin1String("INT")) || d.startsWith(QLatin1String("BYTE")))
        return JetType::Entier;
    if (d.startsWith(QLatin1String("DOUBLE")) || d.startsWith(QLatin1String("FLOAT")) || d.startsWith(QLatin1String("DECIMAL")))
        return JetType::Reel;
    if (d.startsWith(QLatin1String("BLOB")))
        return JetType::Binaire;
    return JetType::Null;
}

JetRequete::JetRequete(sqlite3* Base, sqlite3_stmt* Instruction, QString Texte)
    : FBase(Base), FInstruction(Instruction), FTexte(std::move(Texte)),
      FTampons(static_cast<std::size_t>(sqlite3_bind_parameter_count(Instruction)) + 1)
{
}

JetRequete::~JetRequete()
{
    sqlite3_finalize(FInstruction);
}

int JetRequete::NbParametres() const
{
    return sqlite3_bind_parameter_count(FInstruction);
}

QString JetRequete::NomParametre(int Index) const
{
    const char* nom = sqlite3_bind_parameter_name(FInstruction, Index);
    return nom ? QString::fromUtf8(nom + 1) : QString();
}

bool JetRequete::Lier(int Index, const JetValeur& Valeur)
{
    int rc = SQLITE_OK;
    switch (Valeur.Type) {
    case JetType::Null:
        rc = sqlite3_bind_null(FInstruction, Index);
        break;
    case JetType::Entier:
    case JetType::Booleen:
        rc = sqlite3_bind_int64(FInstruction, Index, Valeur.Entier);
        break;
    case JetType::Reel:
        rc = sqlite3_bind_double(FInstruction, Index, Valeur.Reel);
        break;
    case JetType::Monnaie:
        // The double nearest the four decimals: what the exact sums read back.
        rc = sqlite3_bind_double(FInstruction, Index, static_cast<double>(Valeur.Entier) / 10000.0);
        break;
    case JetType::DateHeure: {
        char texte[19];
        const int longueur = JetDates::Ecrire(Valeur.Reel, texte);
        if (longueur == 0) {
            rc = sqlite3_bind_int(FInstruction, Index, 0);
        } else if (Index > 0 && static_cast<std::size_t>(Index) < FTampons.size()) {
            std::string& tampon = FTampons[static_cast<std::size_t>(Index)];
            tampon.assign(texte, static_cast<std::size_t>(longueur));
            rc = LierTampon(Index, tampon);
        } else {
            rc = sqlite3_bind_text(FInstruction, Index, texte, longueur, SQLITE_TRANSIENT);
        }
        break;
    }
    case JetType::Texte:
    case JetType::Memo:
        rc = LierTexte(Index, Valeur.Texte);
        break;
    case JetType::Binaire:
        rc = sqlite3_bind_blob(FInstruction, Index, Valeur.Binaire.constData(), static_cast<int>(Valeur.Binaire.size()),
                               SQLITE_TRANSIENT);
        break;
    }
    if (rc != SQLITE_OK) {
        FErreur = QStringLiteral("Paramètre %1 : %2").arg(Index).arg(QString::fromUtf8(sqlite3_errmsg(FBase)));
        return false;
    }
    return true;
}

bool JetRequete::Lier(const QString& Nom, const JetValeur& Valeur)
{
    const int index = sqlite3_bind_parameter_index(FInstruction, (QLatin1Char(':') + Nom).toUtf8().constData());
    if (index == 0) {
        FErreur = QStringLiteral("Paramètre \"%1\" inconnu de la requête : %2").arg(Nom, FTexte);
        return false;
    }
    return Lier(index, Valeur);
}

// A text is put in its parameter's own buffer, plain ASCII copied as it is without the UTF-8
// conversion's allocation; an empty text is bound without any copy. An index out of range is
// left to SQLite, which refuses it.
int JetRequete::LierTexte(int Index, const QString& Texte)
{
    static constexpr char vide[] = "";
    const qsizetype longueur = Texte.size();
    if (longueur == 0 || Index <= 0 || static_cast<std::size_t>(Index) >= FTampons.size())
        return sqlite3_bind_text(FInstruction, Index, vide, 0, SQLITE_STATIC);
    std::string& tampon = FTampons[static_cast<std::size_t>(Index)];
    tampon.resize(static_cast<std::size_t>(longueur));
    const char16_t* source = reinterpret_cast<const char16_t*>(Texte.constData());
    qsizetype i = 0;
    for (; i < longueur && source[i] < 0x80; ++i)
        tampon[static_cast<std::size_t>(i)] = static_cast<char>(source[i]);
    if (i < longueur) {
        const QByteArray utf8 = Texte.toUtf8();
        tampon.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    return LierTampon(Index, tampon);
}

int JetRequete::LierTampon(int Index, const std::string& Tampon)
{
    return sqlite3_bind_text(FInstruction, Index, Tampon.data(), static_cast<int>(Tampon.size()), SQLITE_STATIC);
}

void JetRequete::Reinitialiser()
{
    sqlite3_reset(FInstruction);
    FTypesDeclares.clear();
}

void JetRequete::EffacerParametres()
{
    sqlite3_reset(FInstruction);
    FTypesDeclares.clear();
    sqlite3_clear_bindings(FInstruction);
}

void JetRequete::SuivreEcritures(std::shared_ptr<JetVersions> Versions, QStringList Tables, bool Toutes)
{
    FVersions = std::move(Versions);
    FTablesEcrites = std::move(Tables);
    FToutEcrit = Toutes;
}

bool JetRequete::Suivant()
{
    FErreur.clear();
    if (FVersions) {
        if (FToutEcrit)
            FVersions->ToutChanger();
        for (const QString& table : FTablesEcrites)
            FVersions->Changer(table);
    }
    const int rc = sqlite3_step(FInstruction);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        FErreur = QStringLiteral("%1\nRequête : %2").arg(QString::fromUtf8(sqlite3_errmsg(FBase)), FTexte);
    return false;
}

int JetRequete::NbColonnes() const
{
    return sqlite3_column_count(FInstruction);
}

QString JetRequete::NomColonne(int Index) const
{
    return QString::fromUtf8(sqlite3_column_name(FInstruction, Index));
}

// The declared type of a column is the statement's: it is read once, not at every row.
JetType JetRequete::TypeColonne(int Index) const
{
    if (Index >= 0 && Index < NbColonnes()) {
        if (static_cast<std::size_t>(Index) >= FTypesDeclares.size())
            FTypesDeclares.resize(static_cast<std::size_t>(Index) + 1, TypeInconnu);
        signed char& declare = FTypesDeclares[static_cast<std::size_t>(Index)];
        if (declare == TypeInconnu) {
            const char* declaration = sqlite3_column_decltype(FInstruction, Index);
            declare = static_cast<signed char>(declaration ? TypeDeclare(QString::fromUtf8(declaration)) : JetType::Null);
        }
        if (static_cast<JetType>(declare) != JetType::Null)
            return static_cast<JetType>(declare);
    }
    switch (sqlite3_column_type(FInstruction, Index)) {
    case SQLITE_INTEGER: return JetType::Entier;
    case SQLITE_FLOAT: return JetType::Reel;
    case SQLITE_TEXT: return JetType::Texte;
    case SQLITE_BLOB: return JetType::Binaire;
    default: return JetType::Null;
    }
}

int JetRequete::TailleColonne(int Index) const
{
    const char* declaration = sqlite3_column_decltype(FInstruction, Index);
    int taille = 0;
    if (declaration)
        TypeDeclare(QString::fromUtf8(declaration), &taille);
    return taille;
}

JetValeur JetRequete::Valeur(int Index) const
{
    const int stocke = sqlite3_column_type(FInstruction, Index);
    if (stocke == SQLITE_NULL)
        return JetValeur::Null();
    const auto texte = [&] {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(FInstruction, Index)),
                                 sqlite3_column_bytes(FInstruction, Index));
    };
    switch (TypeColonne(Index)) {
    case JetType::Monnaie:
        return JetValeur::DeMonnaie(std::llround(sqlite3_column_double(FInstruction, Index) * 10000.0));
    case JetType::DateHeure: {
        if (stocke != SQLITE_TEXT)
            return JetValeur::DeDate(sqlite3_column_double(FInstruction, Index));
        double serie = 0;
        if (JetDates::Lire(texte(), serie))
            return JetValeur::DeDate(serie);
        return JetValeur::DeTexte(texte());
    }
    case JetType::Booleen:
        return JetValeur::DeBooleen(sqlite3_column_int64(FInstruction, Index) != 0);
    case JetType::Entier:
        if (stocke == SQLITE_FLOAT)
            return JetValeur::DeReel(sqlite3_column_double(FInstruction, Index));
        return JetValeur::DeEntier(sqlite3_column_int64(FInstruction, Index));
    case JetType::Reel:
        return JetValeur::DeReel(sqlite3_column_double(FInstruction, Index));
    case JetType::Binaire: {
        JetValeur v{JetType::Binaire, 0, 0, {}, {}};
        v.Binaire = QByteArray(static_cast<const char*>(sqlite3_column_blob(FInstruction, Index)),
                               sqlite3_column_bytes(FInstruction, Index));
        return v;
    }
    case JetType::Memo: {
        JetValeur v = JetValeur::DeTexte(texte());
        v.Type = JetType::Memo;
        return v;
    }
    default:
        return JetValeur::DeTexte(texte());
    }
}
