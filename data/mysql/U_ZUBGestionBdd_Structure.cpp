// The tables of a structure file on a MySQL schema, and the schema work of the client platform's
// stand-in. The statements are MySQL's own; every name is checked as a plain name.
#include "U_ZUBGestionBdd.h"

#include "CodePage.h"
#include "EGestion.h"
#include "U_ZUBBdd_Outils.h"
#include "U_MaintenanceSchemasSQL.h"
#include "U_ZUBFichierStruct.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBValSQL.h"
#include "UqaClientFactice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// "DB_C_COMMUN.STRUCT" gives "C_COMMUN".
QString NomBaseStructure(const QString& FichierStruct)
{
    QString nom = QFileInfo(FichierStruct).completeBaseName().toUpper();
    if (nom.startsWith(QLatin1String("DB_")))
        nom = nom.mid(3);
    return nom;
}

QString NomTable(const QString& Table, const QString& FichierStruct)
{
    if (Table.compare(QLatin1String("VERSION"), Qt::CaseInsensitive) == 0)
        return ZUBGestionBdd::ObtenirNomTableVersionAvecSuffixe(NomBaseStructure(FichierStruct));
    return Table.toUpper();
}

QString Cite(const QString& Nom)
{
    return u'`' + ZUBBddOutils::Nom(Nom) + u'`';
}

QString TypeMySQL(const TLigneStructure& Ligne)
{
    const QString type = Ligne.Type.toUpper();
    const int taille = Ligne.Taille.toInt();
    if (type == QLatin1String("VARCHAR"))
        return QStringLiteral("varchar(%1)").arg(taille > 0 ? taille : 255);
    if (type == QLatin1String("AUTOINC"))
        return QStringLiteral("int(11) NOT NULL AUTO_INCREMENT");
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

QString Colonne(const TLigneStructure& Ligne)
{
    QString colonne = Cite(Ligne.Champ) + u' ' + TypeMySQL(Ligne);
    const QString type = Ligne.Type.toUpper();
    if (type == QLatin1String("AUTOINC") || type == QLatin1String("MEMO"))
        return colonne;
    const QString defaut = Ligne.Defaut.trimmed();
    if (type == QLatin1String("VARCHAR")) {
        if (defaut.size() >= 2 && (defaut.startsWith(u'"') || defaut.startsWith(u'\'')))
            colonne += QStringLiteral(" DEFAULT ") + ZUBValSQL::TexteMySQL(defaut.mid(1, defaut.size() - 2));
    } else if (type == QLatin1String("BOOLEAN")) {
        if (!defaut.isEmpty())
            colonne += QStringLiteral(" DEFAULT ") + (defaut.compare(QLatin1String("Vrai"), Qt::CaseInsensitive) == 0 ? u'1' : u'0');
    } else if (!defaut.isEmpty()) {
        bool nombre = false;
        QString(defaut).replace(u',', u'.').toDouble(&nombre);
        if (nombre)
            colonne += QStringLiteral(" DEFAULT ") + QString(defaut).replace(u',', u'.');
    }
    return colonne;
}

QStringList ChampsIndex(const TLigneIndex& Index)
{
    QStringList champs;
    for (const QString& champ : Index.Champs.split(u';', Qt::SkipEmptyParts))
        champs << Cite(champ.trimmed());
    return champs;
}

TFichierStruct Lire(const QString& FichierStruct)
{
    TFichierStruct structure;
    ZUBFichierStruct::Analyser(ZUBFichierStruct::LireLignes(FichierStruct), FichierStruct, structure);
    return structure;
}

QStringList Tables(const TFichierStruct& Structure)
{
    QStringList tables = Structure.Tables;
    for (const QString& decrite : Structure.Structure.TablesDecrites())
        if (!tables.contains(decrite, Qt::CaseInsensitive))
            tables << decrite;
    tables.removeIf([&](const QString& t) { return Structure.Structure.ChampsTable(t).isEmpty(); });
    return tables;
}

// The upper-cased columns of each table of the schema.
QHash<QString, QSet<QString>> ColonnesSchema(TZUBConnexionMySQL& Connexion)
{
    QHash<QString, QSet<QString>> colonnes;
    auto resultat = Connexion.Interroger(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS "
                                                        "WHERE TABLE_SCHEMA = %1")
                                             .arg(ZUBValSQL::TexteMySQL(Connexion.Parametres().NomBaseDeDonnees)));
    while (resultat && resultat->Suivant())
        colonnes[resultat->Texte(0).toUpper()] << resultat->Texte(1).toUpper();
    return colonnes;
}

void CreerTable(TZUBConnexionMySQL& Connexion, const TFichierStruct& Structure, const QString& Table, const QString& Nom)
{
    QStringList elements;
    for (const TLigneStructure* ligne : Structure.Structure.ChampsTable(Table))
        elements << Colonne(*ligne);
    QStringList index;
    for (const TLigneIndex* ligne : Structure.Structure.IndexTable(Table)) {
        const QString champs = ChampsIndex(*ligne).join(QStringLiteral(", "));
        if (ligne->Prop == QLatin1String("P"))
            elements << QStringLiteral("PRIMARY KEY (%1)").arg(champs);
        else
            index << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                         .arg(ligne->Prop == QLatin1String("U") ? QStringLiteral("UNIQUE ") : QString(), Cite(ligne->Index),
                              Cite(Nom), champs);
    }
    // A counter needs a key of its own when the structure gives it none.
    for (const TLigneStructure* ligne : Structure.Structure.ChampsTable(Table))
        if (ligne->Type.compare(QLatin1String("AUTOINC"), Qt::CaseInsensitive) == 0
            && !elements.join(u' ').contains(QStringLiteral("PRIMARY KEY (%1)").arg(Cite(ligne->Champ))))
            elements << QStringLiteral("KEY (%1)").arg(Cite(ligne->Champ));
    Connexion.Executer(QStringLiteral("CREATE TABLE %1 (%2) ENGINE=InnoDB DEFAULT CHARSET=latin1")
                           .arg(Cite(Nom), elements.join(QStringLiteral(", "))));
    for (const QString& creation : index)
        Connexion.Executer(creation);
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
    const TFichierStruct structure = Lire(FichierStruct);
    const QHash<QString, QSet<QString>> schema = ColonnesSchema(Connexion);
    QStringList manquants;
    for (const QString& table : Tables(structure)) {
        const QString nom = NomTable(table, FichierStruct);
        if (!schema.contains(nom)) {
            manquants << nom;
            continue;
        }
        for (const TLigneStructure* ligne : structure.Structure.ChampsTable(table))
            if (!schema[nom].contains(ligne->Champ.toUpper()))
                manquants << nom + u'.' + ligne->Champ.toUpper();
    }
    return manquants;
}

void ZUBGestionBddSQL::AppliquerStructure(TZUBConnexionMySQL& Connexion, const QString& FichierStruct, bool EcrireVersion)
{
    const TFichierStruct structure = Lire(FichierStruct);
    const QHash<QString, QSet<QString>> schema = ColonnesSchema(Connexion);
    for (const QString& table : Tables(structure)) {
        const QString nom = NomTable(table, FichierStruct);
        if (!schema.contains(nom)) {
            CreerTable(Connexion, structure, table, nom);
            continue;
        }
        for (const TLigneStructure* ligne : structure.Structure.ChampsTable(table))
            if (!schema[nom].contains(ligne->Champ.toUpper()))
                Connexion.Executer(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Cite(nom), Colonne(*ligne)));
    }
    const QString version = NomTable(QStringLiteral("VERSION"), FichierStruct);
    if (!EcrireVersion || structure.Version <= 0 || !Tables(structure).contains(QStringLiteral("VERSION"), Qt::CaseInsensitive))
        return;
    auto lignes = Connexion.Interroger(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Cite(version)));
    if (lignes && lignes->Suivant() && lignes->Texte(0).toInt() == 0)
        Connexion.Executer(QStringLiteral("INSERT INTO %1 (VER_NUM) VALUES (%2)").arg(Cite(version)).arg(structure.Version));
}

namespace {

// The stand-in works on the server of its maintenance connection as the program does without it.
TMaintenanceSchemasSQL Maintenance(const TServeurUqaFactice& Serveur)
{
    return TMaintenanceSchemasSQL(Serveur.Adresse, Serveur.Utilisateur, Serveur.MotDePasse);
}

class TSchemasMySQLFactices : public TSchemasFactices {
public:
    bool MajNecessaire(const TServeurUqaFactice& Serveur, const QString& Schema, const QString& FichierDescription,
                       bool& Necessaire, QString& Erreur) override
    {
        return Essayer(Erreur, [&] { Necessaire = Maintenance(Serveur).MajNecessaire(Schema, FichierDescription); });
    }

    bool MettreAJour(const TServeurUqaFactice& Serveur, const QString& Schema, const QString& FichierDescription,
                     QString& Erreur) override
    {
        return Essayer(Erreur, [&] { Maintenance(Serveur).MettreAJour(Schema, FichierDescription, false); });
    }

    bool Creer(const TServeurUqaFactice& Serveur, const QString& Schema, const QString& FichierDescription,
               QString& Erreur) override
    {
        return Essayer(Erreur, [&] { Maintenance(Serveur).MettreAJour(Schema, FichierDescription, true); });
    }

    bool CreerUtilisateur(const TServeurUqaFactice& Serveur, const QString& Utilisateur, const QString& MotDePasse,
                          QString& Erreur) override
    {
        return Essayer(Erreur, [&] { Maintenance(Serveur).CreerUtilisateur(Utilisateur, MotDePasse); });
    }

private:
    template <class F>
    static bool Essayer(QString& Erreur, F Action)
    {
        try {
            Action();
            return true;
        } catch (const std::exception& e) {
            Erreur = MessageException(e);
            return false;
        }
    }
};

} // namespace

void InstallerSchemasFactices()
{
    DefinirSchemasFactices(std::make_unique<TSchemasMySQLFactices>());
}
