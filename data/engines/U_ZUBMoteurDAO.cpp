/*
 * Compacts, repairs and opens whole database files. Ouvrir gives each operation a connection of
 * its own, and Verifier ends both compaction and repair. The provider reports failures through
 * return values; they become EDatabaseError here, and the owning unique_ptr releases the
 * connection as the exception leaves. Only OpenDataBase lets a connection outlive the call, by
 * handing it to the TBaseDAO it returns.
 */
#include "U_ZUBMoteurDAO.h"

#include "JetConnexion.h"
#include "TMemDataSet.h"
#include "U_ZUBBddJet_Fichiers.h"

#include <QFile>

namespace {

using ZUBBddJetFichiers::Local;

// The file opened alone, statements given in SQLite's dialect.
std::unique_ptr<JetConnexion> Ouvrir(const QString& Fichier)
{
    const QString local = Local(Fichier);
    if (local.isEmpty())
        throw EDatabaseError(QStringLiteral("La base de données \"%1\" n'existe pas").arg(Fichier));
    auto connexion = std::make_unique<JetConnexion>();
    if (!connexion->Ouvrir(local))
        throw EDatabaseError(connexion->DerniereErreur());
    connexion->DefinirTraduction(false);
    return connexion;
}

void Verifier(JetConnexion& Connexion, const QString& Fichier)
{
    if (!Connexion.VerifierIntegrite()) {
        // The provider may leave no message when the check fails, so a general one naming the file
        // takes its place.
        const QString cause = Connexion.DerniereErreur();
        throw EDatabaseError(cause.isEmpty() ? QStringLiteral("Vérification de la base \"%1\" impossible").arg(Fichier)
                                             : cause);
    }
}

} // namespace

TBaseDAO::TBaseDAO(std::unique_ptr<JetConnexion> Connexion)
    : FConnexion(std::move(Connexion))
{
}

// Defined here because the header only forward-declares JetConnexion, and unique_ptr needs the
// complete type to delete it.
TBaseDAO::~TBaseDAO() = default;

JetConnexion& TBaseDAO::Connexion()
{
    // Close keeps the pointer, so a non-null connection may still be closed: both states are
    // tested.
    if (!FConnexion || !FConnexion->EstOuverte())
        throw EDatabaseError(QStringLiteral("La base de données n'est pas ouverte"));
    return *FConnexion;
}

QStringList TBaseDAO::TableDefs()
{
    return Connexion().ListeTables();
}

QList<TBaseDAO::TChampDAO> TBaseDAO::Fields(const QString& Table)
{
    JetConnexion& connexion = Connexion();
    // Case is ignored: "clients" matches a table listed as "CLIENTS", and ListeColonnes then
    // receives the caller's spelling.
    if (!connexion.ListeTables().contains(Table, Qt::CaseInsensitive))
        throw EDatabaseError(QStringLiteral("La table \"%1\" n'existe pas dans la base \"%2\"").arg(Table, connexion.Chemin()));
    QList<TChampDAO> champs;
    for (const JetColonne& colonne : connexion.ListeColonnes(Table))
        champs.append(TChampDAO{colonne.Nom, colonne.Taille});
    return champs;
}

void TBaseDAO::Close()
{
    if (FConnexion)
        FConnexion->Fermer();
}

TMoteurDAO::TMoteurDAO(const QString& Version)
    : FVersion(Version)
{
}

void TMoteurDAO::CompactDataBase(const QString& Source, const QString& Cible, const QString& /*Locale*/)
{
    const QString cible = Local(Cible);
    if (cible.isEmpty())
        throw EDatabaseError(QStringLiteral("Création du fichier \"%1\" impossible").arg(Cible));
    // Tested before the try block: inside it, the catch would delete the existing file that this
    // refusal protects.
    if (QFile::exists(cible))
        throw EDatabaseError(QStringLiteral("Le fichier \"%1\" existe déjà").arg(Cible));
    // Whatever stops the compaction, the target it began is deleted, so that a second attempt
    // finds the place free. The copy keeps the pages as they are: a damaged index reaches it
    // unchanged, so the copy is checked before anyone may take it for the base.
    try {
        {
            // The inner scope closes the source before the copy is opened.
            auto source = Ouvrir(Source);
            if (!source->Compacter(cible))
                throw EDatabaseError(source->DerniereErreur());
        }
        auto copie = Ouvrir(cible);
        Verifier(*copie, Cible);
    } catch (...) {
        // Unwinding has already destroyed both connections, so the file is no longer held by them
        // when it is removed.
        QFile::remove(cible);
        throw;
    }
}

void TMoteurDAO::RepairDataBase(const QString& Fichier)
{
    auto base = Ouvrir(Fichier);
    // Without a name, REINDEX covers every index. Only a negative result is a failure; zero rows
    // is a success.
    if (base->Executer(QStringLiteral("REINDEX")) < 0)
        throw EDatabaseError(QStringLiteral("Réparation de la base \"%1\" impossible : %2").arg(Fichier, base->DerniereErreur()));
    Verifier(*base, Fichier);
}

std::unique_ptr<TBaseDAO> TMoteurDAO::OpenDataBase(const QString& Fichier)
{
    return std::make_unique<TBaseDAO>(Ouvrir(Fichier));
}
