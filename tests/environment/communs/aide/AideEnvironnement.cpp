// The second program of the environment tests: it does one thing named by its first argument,
// writes what it obtained on a line, and waits for the line "FIN" before it lets go and ends.
#include "CheminsConstruits.h"
#include "D_BDDCommun.h"
#include "U_BaseTemporaire.h"
#include "U_ConnexionUtilisateur.h"
#include "U_PresenceDossier.h"
#include "U_Semaphore.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteursFichiers.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

QTextStream& Sortie()
{
    static QTextStream sortie(stdout);
    return sortie;
}

void Ecrire(const QString& Ligne)
{
    Sortie() << Ligne << '\n';
    Sortie().flush();
}

void AttendreFin()
{
    QTextStream entree(stdin);
    QString ligne;
    while (entree.readLineInto(&ligne) && ligne.trimmed() != QStringLiteral("FIN")) {
    }
}

int Temporaire(const QStringList& Arguments)
{
    TBaseTemporaire base;
    Ecrire(base.Prendre(Arguments.value(0), QStringLiteral("TEMP(%1_%2).DB"), QStringLiteral("AIDE")));
    AttendreFin();
    return 0;
}

// Opens the dossier's file as DB_D_COMPTA for the collaborator, takes the balance semaphore,
// holds it until "FIN", then releases it.
int Semaphore(const QStringList& Arguments)
{
    EnregistrerMoteursFichiers();
    TZUBDataBase base(QStringLiteral("DB_D_COMPTA"));
    base.SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
    base.SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
    base.SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
    base.CreerMoteur(TTypeMoteurZUB::Jet, Arguments.value(0));
    base.Open();
    const QString collaborateur = Arguments.value(1);
    DataModuleBDDCommun().SetCollaborateur(collaborateur);
    TConnexionDossier::ConnecterUtilisateur();
    if (!TSemaphore::Instance().ActiverSemaphore(QStringLiteral("MAJBALANCE"), collaborateur, 10, 1000)) return 1;
    Ecrire(QStringLiteral("PRIS"));
    AttendreFin();
    TSemaphore::Instance().DesactiverSemaphore(QStringLiteral("MAJBALANCE"), collaborateur);
    TConnexionDossier::DeConnecterUtilisateur();
    Ecrire(QStringLiteral("LIBERE"));
    AttendreFin();
    base.Close();
    LibererDataModuleBDDCommun();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const QString commande = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (commande == QStringLiteral("temporaire")) return Temporaire(arguments);
    if (commande == QStringLiteral("semaphore")) return Semaphore(arguments);
    std::fprintf(stderr, "commande inconnue\n");
    return 2;
}
