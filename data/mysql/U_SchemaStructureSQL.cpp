#include "U_SchemaStructureSQL.h"

#include "Sha256Api.h"
#include "U_ZUBBdd_Outils.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBValSQL.h"

#include <QFileInfo>

namespace {

// "DB_C_COMMUN.STRUCT" gives "C_COMMUN".
QString NomBaseStructure(const QString& FichierStruct)
{
    QString nom = QFileInfo(FichierStruct).completeBaseName().toUpper();
    if (nom.startsWith(QLatin1String("DB_")))
        nom = nom.mid(3);
    return nom;
}

// The server's type of a structure line, without the counter's attributes.
QString TypeColonne(const TLigneStructure& Ligne)
{
    const QString type = Ligne.Type.toUpper();
    const int taille = Ligne.Taille.toInt();
    if (type == QLatin1String("VARCHAR"))
        return QStringLiteral("varchar(%1)").arg(taille > 0 ? taille : 255);
    if (type == QLatin1String("SMALLINT"))
        return QStringLiteral("smallint(6)");
    if (type == QLatin1String("BOOLEAN"))
        return QStringLiteral("tinyint(1)");
    if (type == QLatin1String("DATETIME"))
        return QStringLiteral("datetime");
    if (type == QLatin1String("DECIMAL"))
        return QStringLiteral("decimal(19,4)");
    if (type == QLatin1String("FLOAT"))
        return QStringLiteral("double");
    if (type == QLatin1String("MEMO"))
        return QStringLiteral("longtext");
    return QStringLiteral("int(11)");
}

bool EstCompteur(const TLigneStructure& Ligne)
{
    return Ligne.Type.compare(QLatin1String("AUTOINC"), Qt::CaseInsensitive) == 0;
}

// The default of a structure line as a literal of the server; empty for none.
QString DefautSQL(const TLigneStructure& Ligne)
{
    const QString type = Ligne.Type.toUpper();
    if (type == QLatin1String("AUTOINC") || type == QLatin1String("MEMO"))
        return QString();
    const QString defaut = Ligne.Defaut.trimmed();
    if (type == QLatin1String("VARCHAR")) {
        if (defaut.size() >= 2 && (defaut.startsWith(u'"') || defaut.startsWith(u'\'')))
            return ZUBValSQL::TexteMySQL(defaut.mid(1, defaut.size() - 2));
        return QString();
    }
    if (type == QLatin1String("BOOLEAN")) {
        if (defaut.isEmpty())
            return QString();
        return defaut.compare(QLatin1String("Vrai"), Qt::CaseInsensitive) == 0 ? QStringLiteral("1") : QStringLiteral("0");
    }
    bool nombre = false;
    QString(defaut).replace(u',', u'.').toDouble(&nombre);
    return nombre ? QString(defaut).replace(u',', u'.') : QString();
}

// A default as the server reports it (quoted text, number, NULL), or as a literal, reduced to a
// form both compare in.
QString NormaliserDefaut(const QString& Defaut, bool Null)
{
    if (Null || Defaut.isEmpty() || Defaut.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QString();
    // The server doubles a quote where the structure's literal escapes it: both read as the text.
    if (QString texte; Defaut.startsWith(u'\'') && ZUBValSQL::TexteMySQLLu(Defaut, texte))
        return QStringLiteral("T:") + texte;
    bool nombre = false;
    const double valeur = Defaut.toDouble(&nombre);
    return nombre ? QStringLiteral("N:") + QString::number(valeur) : QStringLiteral("X:") + Defaut;
}

// Each row of the schema's columns and indexes as one text whose fields are quoted (or NULL), so
// that no two rows give the same text. The full reading and the server's own digest both take
// these very texts, in the same order, separated by ';'.
// A column's nullability is in it too: the columns' defaults kept per content (the INSERTs that
// leave out a column giving its default) read it.
const QString LigneColonne = QStringLiteral(
    "CONCAT_WS(',', QUOTE(TABLE_NAME), QUOTE(COLUMN_NAME), QUOTE(COLUMN_TYPE), QUOTE(COLUMN_DEFAULT), QUOTE(EXTRA), "
    "QUOTE(IS_NULLABLE))");
const QString LigneIndex = QStringLiteral(
    "CONCAT_WS(',', QUOTE(TABLE_NAME), QUOTE(INDEX_NAME), QUOTE(NON_UNIQUE), QUOTE(COLUMN_NAME))");
const QString OrdreColonnes = QStringLiteral("TABLE_NAME, COLUMN_NAME");
const QString OrdreIndex = QStringLiteral("TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX");

// The digest of a list of row texts as the server works it out from their ';'-joined text.
class TEmpreinteLignes {
public:
    void Ajouter(const QByteArray& Ligne)
    {
        if (FLignes++ > 0)
            FEmpreinte.Ajouter(";");
        FEmpreinte.Ajouter(Ligne);
    }
    QByteArray Resultat() { return FEmpreinte.Resultat(); }

private:
    TSha256 FEmpreinte;
    qint64 FLignes = 0;
};

// The row count and the joined row texts of one INFORMATION_SCHEMA table for a schema, each row's
// text worked out once on the server.
QString RequeteLignes(const QString& Table, const QString& Ligne, const QString& Ordre, const QString& Schema)
{
    return QStringLiteral("SELECT COUNT(*) k, GROUP_CONCAT(%2 ORDER BY %3 SEPARATOR ';') g FROM INFORMATION_SCHEMA.%1 "
                          "WHERE TABLE_SCHEMA = %4")
        .arg(Table, Ligne, Ordre, Schema);
}

} // namespace

TSchemaSQL TSchemaSQL::Lire(TZUBConnexionMySQL& Connexion)
{
    return Lire(Connexion, Connexion.Parametres().NomBaseDeDonnees);
}

TSchemaSQL TSchemaSQL::Lire(TZUBConnexionMySQL& Connexion, const QString& Schema)
{
    TSchemaSQL schema;
    schema.Nom = Schema;
    const QString nom = ZUBValSQL::TexteMySQL(Schema);
    TEmpreinteLignes empreinteColonnes;
    auto colonnes = Connexion.Interroger(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, COLUMN_DEFAULT, EXTRA, %1 "
                                                        "FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = %2 ORDER BY %3")
                                             .arg(LigneColonne, nom, OrdreColonnes));
    while (colonnes && colonnes->Suivant()) {
        empreinteColonnes.Ajouter(colonnes->Octets(5));
        TColonneSQL colonne;
        colonne.TypeServeur = colonnes->Texte(2);
        colonne.Type = colonne.TypeServeur.toLower();
        if (colonnes->Texte(4).contains(QLatin1String("auto_increment"), Qt::CaseInsensitive))
            colonne.Type += QStringLiteral(" auto_increment");
        colonne.Defaut = NormaliserDefaut(colonnes->Texte(3), colonnes->EstNull(3));
        schema.Colonnes[colonnes->Texte(0).toUpper()].insert(colonnes->Texte(1).toUpper(), colonne);
    }
    TEmpreinteLignes empreinteIndex;
    auto index = Connexion.Interroger(QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, NON_UNIQUE, COLUMN_NAME, %1 FROM "
                                                     "INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA = %2 ORDER BY %3")
                                          .arg(LigneIndex, nom, OrdreIndex));
    while (index && index->Suivant()) {
        empreinteIndex.Ajouter(index->Octets(4));
        QString& description = schema.Index[index->Texte(0).toUpper()][index->Texte(1).toUpper()];
        if (description.isEmpty())
            description = index->Texte(2) == u"0" ? QStringLiteral("U:") : QStringLiteral("D:");
        else
            description += u',';
        description += index->Texte(3).toUpper();
    }
    schema.Empreinte = empreinteColonnes.Resultat() + empreinteIndex.Resultat();
    return schema;
}

QByteArray TSchemaSQL::EmpreinteServeur(TZUBConnexionMySQL& Connexion, const QString& Schema)
{
    const QString nom = ZUBValSQL::TexteMySQL(Schema);
    // A joined text cut at group_concat_max_len is that long, or shorter by the bytes of a
    // character cut: only a text shorter than that by more than a character is surely whole.
    auto resultat = Connexion.Interroger(
        QStringLiteral("SELECT c.k, SHA2(COALESCE(c.g, ''), 256), COALESCE(LENGTH(c.g), 0) < @@SESSION.group_concat_max_len - 4, "
                       "SHA2(COALESCE(i.g, ''), 256), COALESCE(LENGTH(i.g), 0) < @@SESSION.group_concat_max_len - 4 "
                       "FROM (%1) c, (%2) i")
            .arg(RequeteLignes(QStringLiteral("COLUMNS"), LigneColonne, OrdreColonnes, nom),
                 RequeteLignes(QStringLiteral("STATISTICS"), LigneIndex, OrdreIndex, nom)));
    if (!resultat || !resultat->Suivant() || resultat->Texte(0).toLongLong() <= 0 || resultat->Texte(2) != u"1"
        || resultat->Texte(4) != u"1")
        return QByteArray();
    return QByteArray::fromHex(resultat->Octets(1)) + QByteArray::fromHex(resultat->Octets(3));
}

std::shared_ptr<const TFichierStruct> ZUBStructureSQL::Lire(const QString& FichierStruct)
{
    return ZUBFichierStruct::Analysee(FichierStruct, ZUBFichierStruct::LireOctets(FichierStruct));
}

QStringList ZUBStructureSQL::Tables(const TFichierStruct& Structure)
{
    QStringList tables = Structure.Tables;
    for (const QString& decrite : Structure.Structure.TablesDecrites())
        if (!tables.contains(decrite, Qt::CaseInsensitive))
            tables << decrite;
    tables.removeIf([&](const QString& t) { return Structure.Structure.ChampsTable(t).isEmpty(); });
    return tables;
}

QString ZUBStructureSQL::NomTable(const QString& Table, const QString& FichierStruct)
{
    if (Table.compare(QLatin1String("VERSION"), Qt::CaseInsensitive) == 0)
        return ZUBGestionBdd::ObtenirNomTableVersionAvecSuffixe(NomBaseStructure(FichierStruct));
    return Table.toUpper();
}

QString ZUBStructureSQL::Cite(const QString& Nom)
{
    return u'`' + ZUBBddOutils::Nom(Nom) + u'`';
}

QString ZUBStructureSQL::Definition(const TLigneStructure& Ligne)
{
    if (EstCompteur(Ligne))
        return Cite(Ligne.Champ) + QStringLiteral(" int(11) NOT NULL AUTO_INCREMENT");
    const QString defaut = DefautSQL(Ligne);
    return Cite(Ligne.Champ) + u' ' + TypeColonne(Ligne) + (defaut.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + defaut);
}

TColonneSQL ZUBStructureSQL::Attendue(const TLigneStructure& Ligne)
{
    TColonneSQL colonne;
    colonne.Type = EstCompteur(Ligne) ? QStringLiteral("int(11) auto_increment") : TypeColonne(Ligne);
    colonne.TypeServeur = colonne.Type;
    colonne.Defaut = NormaliserDefaut(DefautSQL(Ligne), false);
    return colonne;
}

QString ZUBStructureSQL::NomIndex(const TLigneIndex& Index)
{
    return Index.Prop == QLatin1String("P") ? QStringLiteral("PRIMARY") : Index.Index.toUpper();
}

QString ZUBStructureSQL::IndexAttendu(const TLigneIndex& Index)
{
    QStringList champs;
    for (const QString& champ : Index.Champs.split(u';', Qt::SkipEmptyParts))
        champs << champ.trimmed().toUpper();
    const bool unique = Index.Prop == QLatin1String("P") || Index.Prop == QLatin1String("U");
    return (unique ? QStringLiteral("U:") : QStringLiteral("D:")) + champs.join(u',');
}

QStringList ZUBStructureSQL::ChampsIndex(const TLigneIndex& Index)
{
    QStringList champs;
    for (const QString& champ : Index.Champs.split(u';', Qt::SkipEmptyParts))
        champs << Cite(champ.trimmed());
    return champs;
}

bool ZUBStructureSQL::EstColonneTemporaire(const QString& Colonne)
{
    return Colonne.startsWith(QLatin1String("TMP_"), Qt::CaseInsensitive);
}

QList<std::pair<QString, QString>> ZUBStructureSQL::ColonnesTemporaires(const TFichierStruct& Structure,
                                                                        const QString& FichierStruct, const TSchemaSQL& Schema)
{
    QList<std::pair<QString, QString>> temporaires;
    for (const QString& table : Tables(Structure)) {
        const QString nom = NomTable(table, FichierStruct);
        for (const QString& colonne : Schema.Colonnes.value(nom).keys())
            if (EstColonneTemporaire(colonne) && !Structure.Structure.Champ(table, colonne))
                temporaires.append({nom, colonne});
    }
    return temporaires;
}
