#include "U_ModelesBases.h"

#include "EGestion.h"
#include "CodePage.h"
#include "ErreurSysteme.h"
#include "FichierEntier.h"
#include "FichierOrdinaire.h"
#include "U_ModelesBases_Dossiers.h"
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

#include <cerrno>

#include <stdio.h>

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

// The files of the source copied as they are.
QStringList FichiersCopies()
{
    return {QStringLiteral("*.STRUCT"), QStringLiteral("*.ver"), QStringLiteral("*.ini")};
}

// The whole of a source file, read only when it is a regular file: a named pipe would wait for a
// writer for good, a device never end. EGestion naming it otherwise.
QByteArray LireFichierSource(const QString& Chemin)
{
    QFile fichier;
    QString cause;
    if (!OuvrirFichierOrdinaire(fichier, Chemin, QIODevice::ReadOnly, cause))
        throw EGestion(QStringLiteral("Lecture du fichier \"%1\" impossible : %2").arg(Chemin, cause));
    QByteArray contenu = fichier.readAll();
    if (fichier.error() != QFileDevice::NoError)
        throw EGestion(QStringLiteral("Lecture du fichier \"%1\" impossible : %2").arg(Chemin, fichier.errorString()));
    return contenu;
}

// Each file of Dossier matching Motifs that the making reads is a regular file (through its link);
// the first that is not is named, before anything is written.
void VerifierFichiersLus(const QString& Dossier, const QStringList& Motifs)
{
    const QDir dossier(Dossier);
    for (const QFileInfo& fichier : dossier.entryInfoList(Motifs, QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile ouvert;
        QString cause;
        if (!OuvrirFichierOrdinaire(ouvert, fichier.filePath(), QIODevice::ReadOnly, cause))
            throw EGestion(QStringLiteral("Le fichier source \"%1\" ne peut pas être lu : %2 ; aucun dossier Base n'a été fait.")
                               .arg(fichier.filePath(), cause));
    }
}

// A source that is no folder, lacks a structure file of a base to make, or holds a file to read
// that is none, is refused before the target is touched: a Base folder half made would hold empty
// databases.
void VerifierSource(const QString& Source)
{
    const QDir source(Source);
    if (Source.isEmpty() || !QFileInfo(Source).isDir())
        throw EGestion(QStringLiteral("Le dossier source \"%1\" n'existe pas : aucun dossier Base n'a été fait.").arg(Source));
    VerifierFichiersLus(Source, FichiersCopies() + QStringList{QStringLiteral("*.donnees")});
    VerifierFichiersLus(source.filePath(QStringLiteral("anciennes")), {QStringLiteral("*.STRUCT")});
    QStringList absents;
    for (const TBaseGeneree& b : Generees)
        if (!QFileInfo(source.filePath(QString::fromLatin1(b.Structure))).isFile()) absents << QString::fromLatin1(b.Structure);
    if (!absents.isEmpty())
        throw EGestion(QStringLiteral("Le dossier source \"%1\" n'a pas les fichiers de structure %2 : aucun dossier Base n'a été fait.")
                           .arg(Source, absents.join(QStringLiteral(", "))));
}

// What a stopped making left beside a base: its file and the engine's journals, all this making's.
void RetirerBaseProvisoire(const QString& Provisoire)
{
    for (const QString& suffixe : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(Provisoire + suffixe);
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
    const QStringList lignes = CodePage::DecoderAnsi(LireFichierSource(FichierDonnees)).split(QRegularExpression(QStringLiteral("\r?\n")));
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
    // Made whole beside it, then put in its place: a failure leaves the file that was there.
    const QString provisoire = Fichier + QStringLiteral(".tmp");
    RetirerBaseProvisoire(provisoire);
    const bool sqlite = Fichier.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive);
    if (!sqlite) {
        JetConnexion creation;
        if (!creation.Ouvrir(provisoire, true))
            throw EGestion(QStringLiteral("Création de la base \"%1\" impossible : %2").arg(Fichier, creation.DerniereErreur()));
    }
    {
        TZUBDataBase base(QStringLiteral("BaseVide"));
        base.SetDatabaseName(QStringLiteral("DB_MODELE_") + QFileInfo(Fichier).completeBaseName().toUpper());
        base.SetRepertoireStructure(RepertoireStructure);
        base.SetNomFichierStruct(FichierStruct);
        base.CreerMoteur(sqlite ? TTypeMoteurZUB::SQLite : TTypeMoteurZUB::Jet, provisoire);
        base.Open();
        CreerTablesStructure(base);
        if (!FichierDonnees.isEmpty())
            RemplirDonneesLivrees(base, FichierDonnees);
        base.Close();
    }
    if (::rename(QFile::encodeName(provisoire).constData(), QFile::encodeName(Fichier).constData()) != 0)
        throw EGestion(QStringLiteral("Création de la base \"%1\" impossible : %2")
                           .arg(Fichier, CauseErreurSysteme(errno, TAccesFichier::Ecriture)));
}

QStringList BasesGenerees()
{
    QStringList fichiers;
    for (const TBaseGeneree& b : Generees)
        fichiers << QString::fromLatin1(b.Fichier);
    return fichiers;
}

namespace {

QString RefusCible(const QString& Cible, const QString& Source)
{
    return QStringLiteral("Le dossier cible \"%1\" est le dossier source \"%2\" ou se trouve dans lui : aucun dossier Base n'a été "
                          "fait.")
        .arg(Cible, Source);
}

// The folders written into, opened and checked before anything is written: neither the target
// nor its "anciennes" folder is the source or lies inside it (the source's files would be replaced
// by their copies, and a target inside it read as a part of the next source), whichever links,
// ".." or mounts their paths go through.
struct TDossiersCible {
    TDossierOuvert Cible;
    TDossierOuvert Anciennes;   // not open when the source has none
};

TDossiersCible PreparerCible(const QString& Source, const QString& Cible)
{
    const TDossierOuvert source = OuvrirDossierExistant(Source, QStringLiteral("source"));
    const struct stat identite = IdentiteDossier(source, Source);
    TDossiersCible dossiers;
    dossiers.Cible = PreparerDossierEcrit(Cible, identite, RefusCible(Cible, Source));
    const QString anciennes = QDir(Source).filePath(QStringLiteral("anciennes"));
    if (QFileInfo(anciennes).isDir()) {
        const QString cible = QDir(Cible).filePath(QStringLiteral("anciennes"));
        dossiers.Anciennes = PreparerSousDossierEcrit(dossiers.Cible, cible, QStringLiteral("anciennes"), identite,
                                                      RefusCible(cible, Source));
    }
    return dossiers;
}

// The source file Nom of Source copied into the open folder Cible, replaced there only by its whole
// copy.
void CopierFichierSource(const QString& Source, const QString& Nom, const TDossierOuvert& Cible)
{
    EcrireFichierEntier(CheminParDescripteur(Cible, Nom), LireFichierSource(QDir(Source).filePath(Nom)));
}

// Runs Ecrire, which writes into the open folder Dossier through its descriptor's path, never
// through Chemin, which a link swapped since the check may lead elsewhere; a failure it raises
// names Chemin, the folder the user gave, in place of that path.
template <typename FEcrire>
void EcrireDans(const TDossierOuvert& Dossier, const QString& Chemin, FEcrire&& Ecrire)
{
    try {
        Ecrire(CheminParDescripteur(Dossier));
    } catch (const EGestion& e) {
        throw EGestion(QString(e.Message()).replace(CheminParDescripteur(Dossier), QDir::cleanPath(Chemin)));
    }
}

void GenererBasesDans(const QDir& Source, const TDossierOuvert& Cible, const QString& CheminCible)
{
    EcrireDans(Cible, CheminCible, [&](const QString& cible) {
        for (const TBaseGeneree& b : Generees) {
            const QString fichier = QString::fromLatin1(b.Fichier);
            const QString donnees = Source.filePath(QFileInfo(fichier).completeBaseName() + QStringLiteral(".donnees"));
            CreerBaseVide(QDir(cible).filePath(fichier), cible, QString::fromLatin1(b.Structure),
                          QFileInfo(donnees).exists() || QFileInfo(donnees).isSymLink() ? donnees : QString());
        }
        EcrireCachesRubriques(QDir(cible).filePath(QStringLiteral("C_PAIEMT.MDB")), cible, cible);
    });
}

// The bases of the former versions whose structure Source holds, made in the open folder Cible.
void GenererAnciennesDans(const QString& Source, const TDossierOuvert& Cible, const QString& CheminCible)
{
    const QDir source(Source);
    EcrireDans(Cible, CheminCible, [&](const QString& cible) {
        for (const TBaseGeneree& b : Generees) {
            const QString structure = QString::fromLatin1(b.Structure);
            if (!QFileInfo(source.filePath(structure)).exists() && !QFileInfo(source.filePath(structure)).isSymLink())
                continue;
            CopierFichierSource(Source, structure, Cible);
            CreerBaseVide(QDir(cible).filePath(QString::fromLatin1(b.Fichier)), cible, structure);
        }
    });
}

} // namespace

void GenererRepertoireBase(const QString& Source, const QString& Cible)
{
    VerifierSource(Source);
    const TDossiersCible dossiers = PreparerCible(Source, Cible);
    const QDir source(Source);
    EcrireDans(dossiers.Cible, Cible, [&](const QString&) {
        for (const QString& nom : source.entryList(FichiersCopies(), QDir::Files | QDir::System))
            CopierFichierSource(Source, nom, dossiers.Cible);
    });
    GenererBasesDans(source, dossiers.Cible, Cible);
    if (dossiers.Anciennes.Ouvert())
        GenererAnciennesDans(source.filePath(QStringLiteral("anciennes")), dossiers.Anciennes,
                             QDir(Cible).filePath(QStringLiteral("anciennes")));
}

void GenererBasesAnciennes(const QString& Source, const QString& Cible)
{
    if (!QDir(Source).exists())
        return;
    const TDossierOuvert cible = PreparerDossierEcrit(
        Cible, IdentiteDossier(OuvrirDossierExistant(Source, QStringLiteral("source")), Source), RefusCible(Cible, Source));
    GenererAnciennesDans(Source, cible, Cible);
}
