#include "U_ModelesBases.h"

#include "EGestion.h"
#include "CodePage.h"
#include "U_CachesRubriques.h"
#include "U_ScriptMiseAJour.h"
#include "JetConnexion.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBFichierStruct.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct TBaseGeneree {
    const char* Fichier;
    const char* Structure;
};

const TBaseGeneree Generees[] = {
    {"C_PLAQMT.DB", "DB_C_PLAQMT.STRUCT"},   {"C_GRMT.DB", "DB_C_GRMT.STRUCT"},
    {"C_PAIEMT.MDB", "DB_C_PAIEMT.STRUCT"},  {"C_COMMUN.MDB", "DB_C_COMMUN.STRUCT"},
    {"C_COMPTA.MDB", "DB_C_COMPTA.STRUCT"},  {"C_REVISION.MDB", "DB_C_REVISION.STRUCT"},
    {"C_GRPERS.MDB", "DB_C_GRPERS.STRUCT"},  {"C_PLAQPERS.MDB", "DB_C_PLAQPERS.STRUCT"},
    {"C_PAIE.MDB", "DB_C_PAIE.STRUCT"},      {"D_COMPTA.MDB", "DB_D_COMPTA.STRUCT"},
    {"D_IMMO.MDB", "DB_D_IMMO.STRUCT"},      {"D_REVISION.MDB", "DB_D_REVISION.STRUCT"},
    {"D_PAIE.MDB", "DB_D_PAIE.STRUCT"},
};

TFichierStruct LireStructure(TZUBDataBase& Base)
{
    TFichierStruct structure;
    const QString chemin = Base.CheminFichierStruct();
    ZUBFichierStruct::Analyser(ZUBFichierStruct::LireLignes(chemin), chemin, structure);
    return structure;
}

// A source that is no folder, or lacks a structure file of a base to make, is refused before the
// target is touched: a Base folder half made would hold empty databases.
void VerifierSource(const QString& Source)
{
    const QDir source(Source);
    if (Source.isEmpty() || !QFileInfo(Source).isDir())
        throw EGestion(QStringLiteral("Le dossier source \"%1\" n'existe pas : aucun dossier Base n'a été fait.").arg(Source));
    QStringList absents;
    for (const TBaseGeneree& b : Generees)
        if (!QFileInfo(source.filePath(QString::fromLatin1(b.Structure))).isFile()) absents << QString::fromLatin1(b.Structure);
    if (!absents.isEmpty())
        throw EGestion(QStringLiteral("Le dossier source \"%1\" n'a pas les fichiers de structure %2 : aucun dossier Base n'a été fait.")
                           .arg(Source, absents.join(QStringLiteral(", "))));
}

} // namespace

void CreerTablesStructure(TZUBDataBase& Base)
{
    const TFichierStruct structure = LireStructure(Base);
    QStringList tables = structure.Tables;
    for (const QString& decrite : structure.Structure.TablesDecrites())
        if (!tables.contains(decrite, Qt::CaseInsensitive))
            tables << decrite;
    for (const QString& nom : tables) {
        if (structure.Structure.ChampsTable(nom).isEmpty() || ZUBBdd::ExisteTable(Base, nom))
            continue;
        TZUBTable table;
        table.SetDatabaseName(Base.DatabaseName());
        table.SetTableName(nom);
        Base.CreerChampsPersistantsTable(table);
        Base.AjouterIndex(table, QString(), true);
        table.CreateTable();
    }
    const QString version = Base.NomTableVersion();
    if (structure.Version > 0 && ZUBBdd::ExisteTable(Base, version)
        && ZUBBdd::CompterNbEnregTable(Base, version) == 0) {
        TZUBBlocTransactionnel bloc(Base);
        ZUBBdd::ExecuterSQL(Base, QStringLiteral("INSERT INTO %1 (VER_NUM) VALUES (%2)")
                                      .arg(version, QString::number(structure.Version)));
        bloc.Valider();
    }
}

void RemplirDonneesLivrees(TZUBDataBase& Base, const QString& FichierDonnees)
{
    QFile fichier(FichierDonnees);
    if (!fichier.open(QIODevice::ReadOnly))
        throw EGestion(QStringLiteral("Lecture du fichier \"%1\" impossible : %2").arg(FichierDonnees, fichier.errorString()));
    const QStringList lignes = CodePage::DecoderAnsi(fichier.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    TZUBBlocTransactionnel bloc(Base);
    for (const QString& entete : lignes) {
        if (!entete.startsWith(u'@'))
            continue;
        const QString table = entete.mid(1).trimmed();
        const TSectionDonnees section = LireSectionDonnees(lignes, table);
        for (const QString& ligne : section.Lignes) {
            try {
                ZUBBdd::ExecuterSQL(Base, InstructionInsertion(table, section.Champs, ligne));
            } catch (const EGestion& e) {
                throw EGestion(QStringLiteral("Ligne refusée dans \"%1\", table %2 : %3\r\n%4").arg(FichierDonnees, table, ligne, e.Message()));
            }
        }
    }
    bloc.Valider();
}

void CreerBaseVide(const QString& Fichier, const QString& RepertoireStructure, const QString& FichierStruct,
                   const QString& FichierDonnees)
{
    QFile::remove(Fichier);
    const bool sqlite = Fichier.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive);
    if (!sqlite) {
        JetConnexion creation;
        if (!creation.Ouvrir(Fichier, true))
            throw EGestion(QStringLiteral("Création de la base \"%1\" impossible : %2").arg(Fichier, creation.DerniereErreur()));
    }
    TZUBDataBase base(QStringLiteral("BaseVide"));
    base.SetDatabaseName(QStringLiteral("DB_MODELE_") + QFileInfo(Fichier).completeBaseName().toUpper());
    base.SetRepertoireStructure(RepertoireStructure);
    base.SetNomFichierStruct(FichierStruct);
    base.CreerMoteur(sqlite ? TTypeMoteurZUB::SQLite : TTypeMoteurZUB::Jet, Fichier);
    base.Open();
    CreerTablesStructure(base);
    if (!FichierDonnees.isEmpty())
        RemplirDonneesLivrees(base, FichierDonnees);
    base.Close();
}

QStringList BasesGenerees()
{
    QStringList fichiers;
    for (const TBaseGeneree& b : Generees)
        fichiers << QString::fromLatin1(b.Fichier);
    return fichiers;
}

namespace {

// A path with its links resolved, the part of it not made yet kept as written.
QString CheminResolu(const QString& Chemin)
{
    QString existant = QDir::cleanPath(QFileInfo(Chemin).absoluteFilePath());
    QString reste;
    while (!QFileInfo::exists(existant)) {
        reste = u'/' + QFileInfo(existant).fileName() + reste;
        existant = QFileInfo(existant).absolutePath();
    }
    return QDir::cleanPath(QFileInfo(existant).canonicalFilePath() + reste);
}

// The target is a folder apart from the source: the source's files would be removed before being
// copied onto themselves, and a target inside it would be read as a part of the next source.
void VerifierCible(const QString& Source, const QString& Cible)
{
    const QString source = CheminResolu(Source);
    const QString cible = CheminResolu(Cible);
    const QString dedans = source.endsWith(u'/') ? source : source + u'/';
    if (cible == source || cible.startsWith(dedans))
        throw EGestion(QStringLiteral("Le dossier cible \"%1\" est le dossier source \"%2\" ou se trouve dans lui : aucun dossier "
                                      "Base n'a été fait.")
                           .arg(Cible, Source));
}

} // namespace

void GenererRepertoireBase(const QString& Source, const QString& Cible)
{
    VerifierSource(Source);
    VerifierCible(Source, Cible);
    if (!QDir().mkpath(Cible))
        throw EGestion(QStringLiteral("Création du dossier \"%1\" impossible !").arg(Cible));
    const QDir source(Source);
    for (const QString& nom : source.entryList({QStringLiteral("*.STRUCT"), QStringLiteral("*.ver"), QStringLiteral("*.ini")}, QDir::Files)) {
        const QString cible = QDir(Cible).filePath(nom);
        QFile::remove(cible);
        if (!QFile::copy(source.filePath(nom), cible))
            throw EGestion(QStringLiteral("Copie du fichier \"%1\" impossible !").arg(nom));
    }
    for (const TBaseGeneree& b : Generees) {
        const QString fichier = QString::fromLatin1(b.Fichier);
        const QString donnees = source.filePath(QFileInfo(fichier).completeBaseName() + QStringLiteral(".donnees"));
        CreerBaseVide(QDir(Cible).filePath(fichier), Cible, QString::fromLatin1(b.Structure),
                      QFileInfo::exists(donnees) ? donnees : QString());
    }
    EcrireCachesRubriques(QDir(Cible).filePath(QStringLiteral("C_PAIEMT.MDB")), Cible, Cible);
    GenererBasesAnciennes(QDir(Source).filePath(QStringLiteral("anciennes")), QDir(Cible).filePath(QStringLiteral("anciennes")));
}

void GenererBasesAnciennes(const QString& Source, const QString& Cible)
{
    const QDir source(Source);
    if (!source.exists())
        return;
    if (!QDir().mkpath(Cible))
        throw EGestion(QStringLiteral("Création du dossier \"%1\" impossible !").arg(Cible));
    for (const TBaseGeneree& b : Generees) {
        const QString structure = QString::fromLatin1(b.Structure);
        if (!source.exists(structure))
            continue;
        const QString cible = QDir(Cible).filePath(structure);
        QFile::remove(cible);
        if (!QFile::copy(source.filePath(structure), cible))
            throw EGestion(QStringLiteral("Copie du fichier \"%1\" impossible !").arg(source.filePath(structure)));
        CreerBaseVide(QDir(Cible).filePath(QString::fromLatin1(b.Fichier)), Cible, structure);
    }
}
