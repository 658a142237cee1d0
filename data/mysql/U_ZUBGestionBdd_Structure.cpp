// The tables of a structure file on a MySQL schema, and the schema work of the client platform's
// stand-in. The statements are MySQL's own; every name is checked as a plain name.
//
// A schema is brought to its structure files before the upgrade script of its bases runs, since
// the script changes no structure on a server. A column whose type, length or default changed is
// altered in place, the server converting its values; its former values are first kept in a column
// "TMP_" followed by its name, as the file bases' scripts keep them, so that the script's
// statements and steps that read the former values find them on the server too. Those columns go
// once the base's version table holds the structure's version, that is after its script has run.
#include "U_ZUBGestionBdd.h"

#include "CodePage.h"
#include "EGestion.h"
#include "U_MaintenanceSchemasSQL.h"
#include "U_SchemaStructureSQL.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBValSQL.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>

namespace {

using S = ZUBStructureSQL;

void CreerTable(TZUBConnexionMySQL& Connexion, const TFichierStruct& Structure, const QString& Table, const QString& Nom)
{
    QStringList elements;
    for (const TLigneStructure* ligne : Structure.Structure.ChampsTable(Table))
        elements << S::Definition(*ligne);
    QStringList index;
    for (const TLigneIndex* ligne : Structure.Structure.IndexTable(Table)) {
        const QString champs = S::ChampsIndex(*ligne).join(QStringLiteral(", "));
        if (ligne->Prop == QLatin1String("P"))
            elements << QStringLiteral("PRIMARY KEY (%1)").arg(champs);
        else
            index << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                         .arg(ligne->Prop == QLatin1String("U") ? QStringLiteral("UNIQUE ") : QString(), S::Cite(ligne->Index),
                              S::Cite(Nom), champs);
    }
    // A counter needs a key of its own when the structure gives it none.
    for (const TLigneStructure* ligne : Structure.Structure.ChampsTable(Table))
        if (ligne->Type.compare(QLatin1String("AUTOINC"), Qt::CaseInsensitive) == 0
            && !elements.join(u' ').contains(QStringLiteral("PRIMARY KEY (%1)").arg(S::Cite(ligne->Champ))))
            elements << QStringLiteral("KEY (%1)").arg(S::Cite(ligne->Champ));
    Connexion.Executer(QStringLiteral("CREATE TABLE %1 (%2) ENGINE=InnoDB DEFAULT CHARSET=latin1")
                           .arg(S::Cite(Nom), elements.join(QStringLiteral(", "))));
    for (const QString& creation : index)
        Connexion.Executer(creation);
}

bool Differe(const TColonneSQL& Serveur, const TColonneSQL& Attendue)
{
    return Serveur.Type != Attendue.Type || Serveur.Defaut != Attendue.Defaut;
}

// The column altered to its structure line, its former values kept beside it first.
void ChangerColonne(TZUBConnexionMySQL& Connexion, const QString& Table, const TLigneStructure& Ligne,
                    const QHash<QString, TColonneSQL>& Colonnes)
{
    const QString champ = Ligne.Champ.toUpper();
    const QString temporaire = QStringLiteral("TMP_") + champ;
    if (!Colonnes.contains(temporaire)) {
        QString ancienType = Colonnes.value(champ).TypeServeur;
        Connexion.Executer(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(S::Cite(Table), S::Cite(temporaire), ancienType));
        Connexion.Executer(QStringLiteral("UPDATE %1 SET %2 = %3").arg(S::Cite(Table), S::Cite(temporaire), S::Cite(champ)));
    }
    const QString modification = QStringLiteral("ALTER TABLE %1 MODIFY COLUMN %2").arg(S::Cite(Table), S::Definition(Ligne));
    try {
        Connexion.Executer(modification);
    } catch (const std::exception& e) {
        // Values the strict server refuses to convert (an empty text that should become a date)
        // take the type's empty value instead; the former values stay in the temporary column.
        ZUBLog::Signaler(QStringLiteral("Colonne %1.%2 convertie sans contrôle : %3").arg(Table, champ, MessageException(e)));
        auto mode = Connexion.Interroger(QStringLiteral("SELECT @@SESSION.sql_mode"));
        const QString strict = mode && mode->Suivant() ? mode->Texte(0) : QString();
        Connexion.Executer(QStringLiteral("SET SESSION sql_mode = REPLACE(REPLACE(@@SESSION.sql_mode, 'STRICT_TRANS_TABLES', ''), "
                                          "'STRICT_ALL_TABLES', '')"));
        try {
            Connexion.Executer(modification);
        } catch (...) {
            Connexion.Executer(QStringLiteral("SET SESSION sql_mode = %1").arg(ZUBValSQL::TexteMySQL(strict)));
            throw;
        }
        Connexion.Executer(QStringLiteral("SET SESSION sql_mode = %1").arg(ZUBValSQL::TexteMySQL(strict)));
    }
}

void ReconstruireIndex(TZUBConnexionMySQL& Connexion, const QString& Table, const TLigneIndex& Index, bool Existe)
{
    const QString champs = S::ChampsIndex(Index).join(QStringLiteral(", "));
    if (Index.Prop == QLatin1String("P")) {
        Connexion.Executer(QStringLiteral("ALTER TABLE %1 %2ADD PRIMARY KEY (%3)")
                               .arg(S::Cite(Table), Existe ? QStringLiteral("DROP PRIMARY KEY, ") : QString(), champs));
        return;
    }
    if (Existe)
        Connexion.Executer(QStringLiteral("DROP INDEX %1 ON %2").arg(S::Cite(Index.Index), S::Cite(Table)));
    Connexion.Executer(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                           .arg(Index.Prop == QLatin1String("U") ? QStringLiteral("UNIQUE ") : QString(), S::Cite(Index.Index),
                                S::Cite(Table), champs));
}

// A text key widened keeps its former values in the column the structure names after its former
// width (COL_CODE_4, CAB_CODE_1, EC_CODE_13), as the widening steps leave them on the files.
void RemplirAnciennesLargeurs(TZUBConnexionMySQL& Connexion, const TFichierStruct& Structure, const QString& Table,
                              const QString& Nom, const QStringList& Changees, const QHash<QString, TColonneSQL>& Colonnes)
{
    static const QRegularExpression texte(QStringLiteral("^varchar\\((\\d+)\\)$"));
    for (const QString& champ : Changees) {
        const QRegularExpressionMatch largeur = texte.match(Colonnes.value(champ).Type);
        const QString ancienne = champ + u'_' + largeur.captured(1);
        if (!largeur.hasMatch() || !Structure.Structure.Champ(Table, ancienne))
            continue;
        Connexion.Executer(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL OR %2 = ''")
                               .arg(S::Cite(Nom), S::Cite(ancienne), S::Cite(QStringLiteral("TMP_") + champ)));
    }
}

// The highest version the base's version table holds, 0 when none.
int VersionStockee(TZUBConnexionMySQL& Connexion, const QString& Table, const TSchemaSQL& Schema)
{
    if (!Schema.Colonnes.contains(Table))
        return 0;
    auto version = Connexion.Interroger(QStringLiteral("SELECT MAX(VER_NUM) FROM %1.%2").arg(S::Cite(Schema.Nom), S::Cite(Table)));
    return version && version->Suivant() && !version->EstNull(0) ? version->Texte(0).toInt() : 0;
}

// The temporary columns that go: those the structure does not name, once the base's version table
// holds the structure's version. The version is read only when there are such columns.
void AlignerColonnesTemporaires(TZUBConnexionMySQL& Connexion, const QString& FichierStruct, const TFichierStruct& Structure,
                                const TSchemaSQL& Schema, bool Appliquer, QStringList& Ecarts)
{
    const QList<std::pair<QString, QString>> temporaires = S::ColonnesTemporaires(Structure, FichierStruct, Schema);
    if (temporaires.isEmpty() || Structure.Version <= 0
        || VersionStockee(Connexion, S::NomTable(QStringLiteral("VERSION"), FichierStruct), Schema) < Structure.Version)
        return;
    for (const auto& [nom, colonne] : temporaires) {
        Ecarts << nom + u'.' + colonne;
        if (Appliquer)
            Connexion.Executer(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(S::Cite(nom), S::Cite(colonne)));
    }
}

// What the schema lacks or holds differently of a structure file, one line each; with Appliquer
// the schema is changed to match, in the order the changes need: tables and columns, then keys and
// indexes over the altered columns, then the temporary columns of a base whose script has run.
// Schema is the schema as read before; once changed, it is read again.
QStringList Aligner(TZUBConnexionMySQL& Connexion, const QString& FichierStruct, const TFichierStruct& Structure,
                    TSchemaSQL Schema, bool Appliquer)
{
    QStringList ecarts;
    QStringList creees;
    for (const QString& table : S::Tables(Structure)) {
        const QString nom = S::NomTable(table, FichierStruct);
        if (!Schema.Colonnes.contains(nom)) {
            ecarts << nom;
            creees << nom;
            if (Appliquer)
                CreerTable(Connexion, Structure, table, nom);
            continue;
        }
        const QHash<QString, TColonneSQL>& colonnes = Schema.Colonnes[nom];
        QStringList changees;
        for (const TLigneStructure* ligne : Structure.Structure.ChampsTable(table)) {
            const QString champ = ligne->Champ.toUpper();
            const TColonneSQL attendue = S::Attendue(*ligne);
            if (!colonnes.contains(champ)) {
                ecarts << nom + u'.' + champ;
                if (Appliquer)
                    Connexion.Executer(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(S::Cite(nom), S::Definition(*ligne)));
            } else if (Differe(colonnes[champ], attendue)) {
                ecarts << QStringLiteral("%1.%2 %3 %4 -> %5 %6").arg(nom, champ, colonnes[champ].Type, colonnes[champ].Defaut,
                                                                     attendue.Type, attendue.Defaut);
                if (Appliquer)
                    ChangerColonne(Connexion, nom, *ligne, colonnes);
                changees << champ;
            }
        }
        if (Appliquer)
            RemplirAnciennesLargeurs(Connexion, Structure, table, nom, changees, colonnes);
    }
    if (Appliquer && !ecarts.isEmpty())
        Schema = TSchemaSQL::Lire(Connexion, Schema.Nom);
    for (const QString& table : S::Tables(Structure)) {
        const QString nom = S::NomTable(table, FichierStruct);
        if (creees.contains(nom))
            continue;
        for (const TLigneIndex* index : Structure.Structure.IndexTable(table)) {
            const QString present = Schema.Index.value(nom).value(S::NomIndex(*index));
            if (present == S::IndexAttendu(*index))
                continue;
            ecarts << QStringLiteral("%1 index %2 %3 -> %4").arg(nom, S::NomIndex(*index), present, S::IndexAttendu(*index));
            if (Appliquer)
                ReconstruireIndex(Connexion, nom, *index, !present.isEmpty());
        }
    }
    AlignerColonnesTemporaires(Connexion, FichierStruct, Structure, Schema, Appliquer, ecarts);
    return ecarts;
}

} // namespace

QStringList ZUBGestionBddSQL::FichiersStructureDescription(const QString& FichierDescription)
{
    QFile fichier(FichierDescription);
    if (!fichier.open(QIODevice::ReadOnly))
        throw EGestion(QStringLiteral("Fichier de description \"%1\" absent !").arg(FichierDescription));
    QStringList fichiers;
    const QDir dossier = QFileInfo(FichierDescription).dir();
    for (const QString& ligne : CodePage::DecoderAnsi(fichier.readAll()).split(u'\n')) {
        const QString nom = ligne.trimmed();
        if (!nom.startsWith(u';') && nom.endsWith(QLatin1String(".STRUCT"), Qt::CaseInsensitive))
            fichiers << dossier.filePath(nom);
    }
    return fichiers;
}

QStringList ZUBGestionBddSQL::ElementsManquants(TZUBConnexionMySQL& Connexion, const QString& FichierStruct)
{
    const std::shared_ptr<const TFichierStruct> lue = S::Lire(FichierStruct);
    const TFichierStruct& structure = *lue;
    const TSchemaSQL schema = TSchemaSQL::Lire(Connexion);
    QStringList manquants;
    for (const QString& table : S::Tables(structure)) {
        const QString nom = S::NomTable(table, FichierStruct);
        if (!schema.Colonnes.contains(nom)) {
            manquants << nom;
            continue;
        }
        for (const TLigneStructure* ligne : structure.Structure.ChampsTable(table))
            if (!schema.Colonnes[nom].contains(ligne->Champ.toUpper()))
                manquants << nom + u'.' + ligne->Champ.toUpper();
    }
    return manquants;
}

QStringList ZUBGestionBddSQL::Ecarts(TZUBConnexionMySQL& Connexion, const QString& FichierStruct)
{
    return Aligner(Connexion, FichierStruct, *S::Lire(FichierStruct), TSchemaSQL::Lire(Connexion), false);
}

QStringList ZUBGestionBddSQL::Ecarts(TZUBConnexionMySQL& Connexion, const QString& FichierStruct, const TFichierStruct& Structure,
                                     const TSchemaSQL& Schema)
{
    return Aligner(Connexion, FichierStruct, Structure, Schema, false);
}

void ZUBGestionBddSQL::AppliquerStructure(TZUBConnexionMySQL& Connexion, const QString& FichierStruct, bool EcrireVersion)
{
    const std::shared_ptr<const TFichierStruct> lue = S::Lire(FichierStruct);
    const TFichierStruct& structure = *lue;
    Aligner(Connexion, FichierStruct, structure, TSchemaSQL::Lire(Connexion), true);
    const QString version = S::NomTable(QStringLiteral("VERSION"), FichierStruct);
    if (!EcrireVersion || structure.Version <= 0 || !S::Tables(structure).contains(QStringLiteral("VERSION"), Qt::CaseInsensitive))
        return;
    auto lignes = Connexion.Interroger(QStringLiteral("SELECT COUNT(*) FROM %1").arg(S::Cite(version)));
    if (lignes && lignes->Suivant() && lignes->Texte(0).toInt() == 0)
        Connexion.Executer(QStringLiteral("INSERT INTO %1 (VER_NUM) VALUES (%2)")
                               .arg(S::Cite(version), QString::number(structure.Version)));
}
