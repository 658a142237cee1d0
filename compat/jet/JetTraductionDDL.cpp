#include "JetTraductionDDL.h"

#include "JetTraduction.h"

#include <QStringList>

namespace JetTraductionDDL {

using namespace JetJetons;

namespace {

const QString Compteur = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");

bool EstCompteur(const QString& type)
{
    return type.startsWith(QLatin1String("INTEGER PRIMARY KEY"));
}

QString NomIndex(const QString& table, const QString& index)
{
    return QLatin1Char('"') + table + QLatin1Char('_') + index + QLatin1Char('"');
}

// The message of a form that has no SQLite translation.
QString Intraduisible(const QString& Detail)
{
    return QStringLiteral("Instruction Jet non traduisible : %1").arg(Detail);
}

QString ClePrimaireIllisible(const Jetons& jetons, qsizetype Primaire, const QString& Objet)
{
    return Intraduisible(QStringLiteral("clé primaire illisible %1 : %2")
                             .arg(Objet, Assembler(Jetons(jetons.begin() + Primaire, jetons.end())).simplified()));
}

// The columns of "PRIMARY KEY (A, [B])" whose PRIMARY is at Primaire: the word KEY, then names
// separated by commas between parentheses, and nothing else; Fermeture receives the place of the
// ")". Anything else (a literal, a word between PRIMARY and KEY, text after the list) would be
// dropped from the key made of the names: refused, Objet naming where the key stands.
QStringList ClePrimaire(const Jetons& jetons, qsizetype Primaire, const QString& Objet, qsizetype& Fermeture, QString& erreur)
{
    const qsizetype cle = Suivant(jetons, Primaire);
    const qsizetype ouverture = Suivant(jetons, cle);
    if (cle < jetons.size() && jetons[cle].Est("KEY") && ouverture >= jetons.size()) {
        erreur = Intraduisible(QStringLiteral("clé primaire sans colonne %1").arg(Objet));
        return {};
    }
    const auto illisible = [&]() -> QStringList {
        erreur = ClePrimaireIllisible(jetons, Primaire, Objet);
        return {};
    };
    if (cle >= jetons.size() || !jetons[cle].Est("KEY") || jetons[ouverture].Texte != QLatin1String("("))
        return illisible();
    QStringList colonnes;
    qsizetype i = Suivant(jetons, ouverture);
    while (i < jetons.size() && jetons[i].EstNom()) {
        colonnes << jetons[i].Texte;
        const qsizetype suite = Suivant(jetons, i);
        if (suite < jetons.size() && jetons[suite].Texte == QLatin1String(")")) {
            Fermeture = suite;
            return colonnes;
        }
        if (suite >= jetons.size() || jetons[suite].Texte != QLatin1String(","))
            break;
        i = Suivant(jetons, suite);
    }
    return illisible();
}

// True when nothing but blanks follows the token at i; otherwise the statement would lose its
// end, and is refused.
bool Fin(const Jetons& jetons, qsizetype i, QString& erreur)
{
    const qsizetype suite = Suivant(jetons, i);
    if (suite >= jetons.size())
        return true;
    erreur = Intraduisible(QStringLiteral("texte inattendu en fin d'instruction : %1")
                               .arg(Assembler(Jetons(jetons.begin() + suite, jetons.end())).trimmed()));
    return false;
}

QString IndexPrimaire(const QString& table, const QString& nom, const QStringList& colonnes)
{
    return QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3) %4")
        .arg(NomIndex(table, nom), Citer(table), colonnes.join(QStringLiteral(", ")),
             QLatin1String(JetTraduction::MarquePrimaire));
}

// One column: name, Jet type, optional size, the rest kept. Empty on an
// unknown type.
QString Colonne(const Jetons& def, QString& erreur, bool& compteur)
{
    const qsizetype nom = Suivant(def, -1);
    const qsizetype type = Suivant(def, nom);
    if (type >= def.size()) {
        erreur = QStringLiteral("Type manquant pour la colonne %1").arg(nom < def.size() ? def[nom].Texte : QString());
        return QString();
    }
    qsizetype reste = Suivant(def, type);
    QString taille;
    if (reste < def.size() && def[reste].Texte == QLatin1String("(")) {
        const qsizetype fin = FinNiveau(def, reste + 1);
        taille = Assembler(Jetons(def.begin() + reste + 1, def.begin() + fin)).trimmed();
        reste = fin + 1;
    }
    const QString sqlite = TypeSQLite(def[type].Texte, taille);
    if (sqlite.isEmpty()) {
        erreur = QStringLiteral("Type de colonne \"%1\" inconnu pour la colonne %2").arg(def[type].Texte, def[nom].Texte);
        return QString();
    }
    compteur = EstCompteur(sqlite);
    QString suite = reste < def.size() ? Assembler(Jetons(def.begin() + reste, def.end())) : QString();
    if (compteur)
        suite.replace(QLatin1String("PRIMARY KEY"), QString(), Qt::CaseInsensitive);
    return def[nom].Texte + QLatin1Char(' ') + sqlite + suite.trimmed().prepend(suite.trimmed().isEmpty() ? "" : " ");
}

bool CreerTable(Jetons& jetons, QString& erreur)
{
    const qsizetype table = Suivant(jetons, Chercher(jetons, "TABLE", 0));
    const qsizetype ouverture = Suivant(jetons, table);
    if (table >= jetons.size() || ouverture >= jetons.size() || jetons[ouverture].Texte != QLatin1String("("))
        return true;
    const QString nomTable = jetons[table].Nom();
    const qsizetype fermeture = FinNiveau(jetons, ouverture + 1);
    if (fermeture >= jetons.size()) {
        erreur = Intraduisible(QStringLiteral("parenthèse non fermée dans la création de la table %1").arg(nomTable));
        return false;
    }
    if (!Fin(jetons, fermeture, erreur))
        return false;
    const QList<Jetons> definitions = DecouperVirgules(Jetons(jetons.begin() + ouverture + 1, jetons.begin() + fermeture));
    QStringList colonnes;
    QStringList index;
    QString colonneCompteur;
    for (const Jetons& def : definitions) {
        const qsizetype premier = Suivant(def, -1);
        if (premier >= def.size()) {
            erreur = Intraduisible(QStringLiteral("définition de colonne vide dans la création de la table %1").arg(nomTable));
            return false;
        }
        qsizetype mot = premier;
        QString nomContrainte = QStringLiteral("PrimaryKey");
        if (def[mot].Est("CONSTRAINT")) {
            const qsizetype nom = Suivant(def, mot);
            mot = Suivant(def, nom);
            if (mot >= def.size()) {
                erreur = Intraduisible(QStringLiteral("contrainte incomplète dans la création de la table %1 : %2")
                                           .arg(nomTable, Assembler(def).trimmed()));
                return false;
            }
            nomContrainte = def[nom].Nom();
        }
        if (def[mot].Est("PRIMARY")) {
            const QString objet = QStringLiteral("dans la création de la table %1").arg(nomTable);
            qsizetype fermeture = def.size();
            const QStringList cles = ClePrimaire(def, mot, objet, fermeture, erreur);
            if (cles.isEmpty())
                return false;
            if (Suivant(def, fermeture) < def.size()) {
                erreur = ClePrimaireIllisible(def, mot, objet);
                return false;
            }
            index << IndexPrimaire(nomTable, nomContrainte, cles);
            continue;
        }
        if (def[premier].Est("CONSTRAINT") || def[premier].Est("UNIQUE") || def[premier].Est("FOREIGN")
            || def[premier].Est("CHECK")) {
            colonnes << Assembler(def).trimmed();
            continue;
        }
        bool compteur = false;
        const QString colonne = Colonne(def, erreur, compteur);
        if (colonne.isEmpty())
            return false;
        const bool primaireEnLigne = !compteur && Chercher(def, "PRIMARY", 0) < def.size();
        if (compteur)
            colonneCompteur = def[premier].Texte;
        if (primaireEnLigne) {
            QString sansPrimaire = colonne;
            sansPrimaire.replace(QLatin1String("PRIMARY KEY"), QString(), Qt::CaseInsensitive);
            colonnes << sansPrimaire.trimmed();
            index << IndexPrimaire(nomTable, QStringLiteral("PrimaryKey"), {def[premier].Texte});
        } else
            colonnes << colonne;
    }
    QString texte = Assembler(Jetons(jetons.begin(), jetons.begin() + ouverture)) + QLatin1Char('(')
                  + colonnes.join(QStringLiteral(", ")) + QLatin1Char(')');
    for (const QString& creation : index)
        texte += QStringLiteral(";\n") + creation;
    jetons = Decouper(texte);
    return true;
}

bool CreerIndex(Jetons& jetons, QString& erreur)
{
    const qsizetype motIndex = Chercher(jetons, "INDEX", 0);
    const qsizetype nom = Suivant(jetons, motIndex);
    const qsizetype on = Chercher(jetons, "ON", nom);
    const qsizetype table = Suivant(jetons, on);
    const qsizetype ouverture = Suivant(jetons, table);
    if (table >= jetons.size() || ouverture >= jetons.size()) {
        erreur = QStringLiteral("Création d'index incomplète");
        return false;
    }
    const qsizetype fermeture = FinNiveau(jetons, ouverture + 1);
    if (fermeture >= jetons.size()) {
        erreur = Intraduisible(QStringLiteral("parenthèse non fermée dans la création de l'index %1").arg(jetons[nom].Texte));
        return false;
    }
    const QString colonnes = Assembler(Jetons(jetons.begin() + ouverture + 1, jetons.begin() + fermeture)).trimmed();
    // WITH PRIMARY makes the primary key; WITH IGNORE NULL changes nothing SQLite keeps. Other
    // options have no SQLite form.
    const QString options = Assembler(Jetons(jetons.begin() + fermeture + 1, jetons.end())).simplified().toUpper();
    if (!options.isEmpty() && options != QLatin1String("WITH PRIMARY") && options != QLatin1String("WITH IGNORE NULL")) {
        erreur = Intraduisible(QStringLiteral("option d'index non gérée : %1").arg(options));
        return false;
    }
    const QString nomTable = jetons[table].Nom();
    QString texte;
    if (options.contains(QLatin1String("PRIMARY")))
        texte = IndexPrimaire(nomTable, jetons[nom].Nom(), {colonnes});
    else {
        const bool unique = Chercher(jetons, "UNIQUE", 0) < motIndex;
        texte = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                    .arg(unique ? QStringLiteral("UNIQUE ") : QString(), NomIndex(nomTable, jetons[nom].Nom()),
                         Citer(nomTable), colonnes);
    }
    jetons = Decouper(texte);
    return true;
}

bool DetruireIndex(Jetons& jetons, QString& erreur)
{
    const qsizetype nom = Suivant(jetons, Chercher(jetons, "INDEX", 0));
    const qsizetype on = Chercher(jetons, "ON", nom);
    const qsizetype table = Suivant(jetons, on);
    if (table >= jetons.size())
        return true;
    if (!Fin(jetons, table, erreur))
        return false;
    jetons = Decouper(QStringLiteral("DROP INDEX %1").arg(NomIndex(jetons[table].Nom(), jetons[nom].Nom())));
    return true;
}

// ALTER TABLE T ADD [COLUMN] c type, ADD CONSTRAINT n PRIMARY KEY (...), DROP ...
bool ModifierTable(Jetons& jetons, QString& erreur)
{
    const qsizetype table = Suivant(jetons, Chercher(jetons, "TABLE", 0));
    const qsizetype action = Suivant(jetons, table);
    if (action >= jetons.size() || !jetons[action].Est("ADD"))
        return true;
    qsizetype suite = Suivant(jetons, action);
    const QString nomTable = jetons[table].Nom();
    if (suite < jetons.size() && jetons[suite].Est("CONSTRAINT")) {
        const qsizetype nom = Suivant(jetons, suite);
        const qsizetype genre = Suivant(jetons, nom);
        if (genre < jetons.size() && jetons[genre].Est("PRIMARY")) {
            qsizetype fermeture = jetons.size();
            const QStringList cles =
                ClePrimaire(jetons, genre, QStringLiteral("ajoutée à la table %1").arg(nomTable), fermeture, erreur);
            if (cles.isEmpty())
                return false;
            if (!Fin(jetons, fermeture, erreur))
                return false;
            jetons = Decouper(IndexPrimaire(nomTable, jetons[nom].Nom(), cles));
            return true;
        }
        erreur = QStringLiteral("Contrainte ajoutée non gérée : %1").arg(Assembler(jetons));
        return false;
    }
    if (suite < jetons.size() && jetons[suite].Est("COLUMN"))
        suite = Suivant(jetons, suite);
    bool compteur = false;
    const QString colonne = Colonne(Jetons(jetons.begin() + suite, jetons.end()), erreur, compteur);
    if (colonne.isEmpty())
        return false;
    if (compteur) {
        erreur = QStringLiteral("Impossible d'ajouter un compteur à la table existante %1").arg(nomTable);
        return false;
    }
    jetons = Decouper(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Citer(nomTable), colonne));
    return true;
}

} // namespace

QString TypeSQLite(const QString& TypeJet, const QString& Taille)
{
    const QString t = TypeJet.toUpper();
    const auto parmi = [&](std::initializer_list<const char*> noms) {
        for (const char* nom : noms)
            if (t == QLatin1String(nom))
                return true;
        return false;
    };
    if (parmi({"TEXT", "VARCHAR", "CHAR", "STRING", "ALPHANUMERIC", "NVARCHAR", "NCHAR"}))
        return QStringLiteral("VARCHAR(%1) COLLATE JET").arg(Taille.isEmpty() ? QStringLiteral("255") : Taille);
    if (parmi({"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT"}))
        return QStringLiteral("LONGTEXT COLLATE JET");
    if (parmi({"COUNTER", "AUTOINCREMENT", "AUTOINC", "IDENTITY"}))
        return Compteur;
    if (parmi({"BYTE", "TINYINT", "INTEGER1"}))
        return QStringLiteral("TINYINT");
    if (parmi({"SMALLINT", "SHORT", "INTEGER2"}))
        return QStringLiteral("SMALLINT");
    if (parmi({"LONG", "INT", "INTEGER", "INTEGER4"}))
        return QStringLiteral("INTEGER");
    if (parmi({"BIGINT"}))
        return QStringLiteral("BIGINT");
    if (parmi({"YESNO", "BIT", "LOGICAL", "LOGICAL1", "BOOLEAN"}))
        return QStringLiteral("BOOLEAN");
    if (parmi({"CURRENCY", "MONEY"}))
        return QStringLiteral("CURRENCY");
    if (parmi({"DECIMAL", "NUMERIC", "DEC"}))
        return Taille.isEmpty() ? QStringLiteral("DECIMAL") : QStringLiteral("DECIMAL(%1)").arg(Taille);
    if (parmi({"FLOAT", "DOUBLE", "NUMBER", "FLOAT8", "IEEEDOUBLE"}))
        return QStringLiteral("DOUBLE");
    if (parmi({"SINGLE", "REAL", "FLOAT4", "IEEESINGLE"}))
        return QStringLiteral("FLOAT");
    if (parmi({"DATETIME", "DATE", "TIME", "TIMESTAMP"}))
        return QStringLiteral("DATETIME");
    if (parmi({"BINARY", "VARBINARY", "LONGBINARY", "IMAGE", "OLEOBJECT", "GENERAL"}))
        return QStringLiteral("BLOB");
    if (parmi({"GUID", "UNIQUEIDENTIFIER"}))
        return QStringLiteral("VARCHAR(38)");
    return QString();
}

bool Traduire(Jetons& jetons, QString& Erreur)
{
    const qsizetype ordre = Suivant(jetons, -1);
    const qsizetype objet = Suivant(jetons, ordre);
    if (objet >= jetons.size())
        return true;
    const bool creer = jetons[ordre].Est("CREATE");
    if (creer && jetons[objet].Est("TABLE"))
        return CreerTable(jetons, Erreur);
    if (creer && Chercher(jetons, "INDEX", 0) < jetons.size())
        return CreerIndex(jetons, Erreur);
    if (jetons[ordre].Est("DROP") && jetons[objet].Est("INDEX"))
        return DetruireIndex(jetons, Erreur);
    if (jetons[ordre].Est("ALTER") && jetons[objet].Est("TABLE"))
        return ModifierTable(jetons, Erreur);
    return true;
}

} // namespace JetTraductionDDL
