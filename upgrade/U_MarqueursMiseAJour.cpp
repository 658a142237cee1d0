// Marker files of an upgrade, held with flock.
#include "U_MarqueursMiseAJour.h"

#include "CodePage.h"
#include "EGestion.h"
#include "U_InitialisationBases.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBSysteme.h"
#include "ZubMessageDlg.h"

#include <QFile>

using ZUBBddJetFichiers::ChangerExtension;
using ZUBBddJetFichiers::Local;
using ZUBBddJetFichiers::TVerrou;

// The lock lives as long as the marker object, which is what tells other programs that the upgrade
// is running. Utilisateur keeps the local path so that the destructor removes the very file the
// constructor wrote.
struct TMarqueursMiseAJour::TPrive {
    TVerrou Marqueur;
    QString Utilisateur;
};

QString TMarqueursMiseAJour::FichierMarqueur(const QString& F)
{
    return ChangerExtension(F, QStringLiteral(".MAJ"));
}

QString TMarqueursMiseAJour::FichierUtilisateur(const QString& F)
{
    return ChangerExtension(F, QStringLiteral(".UTL"));
}

QString TMarqueursMiseAJour::NomDetenteur()
{
    // The computer name stands in when no collaborator code is known, so the file has a holder to
    // show.
    const QString collaborateur = InitialisationBases().CodeCollaborateur();
    return collaborateur.isEmpty() ? ZUBSysteme::ObtenirNomOrdinateur() : collaborateur;
}

// Decides on the lock, not on the presence of the marker: a file left on disk without a holder
// does not block anyone. When the lock is held elsewhere the function does not return; it shows
// the holder and throws EArretApplication.
void VerifierMajEnCours(const QString& F)
{
    const QString marqueur = Local(TMarqueursMiseAJour::FichierMarqueur(F));
    if (marqueur.isEmpty() || !QFile::exists(marqueur))
        return;
    TVerrou verrou;
    if (verrou.PrendreFichierVerrou(marqueur)) {
        // Nobody holds it: left by a program that stopped without cleaning up.
        verrou.SupprimerEtLiberer();
        return;
    }
    QFile utilisateur(Local(TMarqueursMiseAJour::FichierUtilisateur(F)));
    if (!utilisateur.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Lecture du fichier \"%1\" impossible : %2")
                              .arg(TMarqueursMiseAJour::FichierUtilisateur(F), utilisateur.errorString()));
    // trimmed removes the line ending the constructor writes after the name.
    const QString detenteur = CodePage::DecoderAnsi(utilisateur.readLine()).trimmed();
    const QString message = QStringLiteral("Une procédure de mise à jour des bases de données est effectuée par "
                                           "l'utilisateur \"%1\". Veuillez patienter quelques minutes avant de "
                                           "retourner dans le programme.")
                                .arg(detenteur);
    ZubMessageDlg::Afficher(message, mtInformation, {mbOK});
    throw EArretApplication(1, message);
}

TMarqueursMiseAJour::TMarqueursMiseAJour(const QString& F)
    : D(std::make_unique<TPrive>())
{
    const QString marqueur = Local(FichierMarqueur(F));
    // The lock comes first, so that an upgrade refused here has not overwritten the name of the
    // one in progress.
    if (marqueur.isEmpty() || !D->Marqueur.PrendreFichierVerrou(marqueur))
        throw EInOutError(QStringLiteral("Création du fichier \"%1\" impossible : il est utilisé par un autre programme")
                              .arg(FichierMarqueur(F)));
    // Emptying the marker through a second handle does not drop the lock, since flock belongs to
    // the handle that took it. A failure is ignored: the lock counts, not the content.
    QFile vide(marqueur);
    if (vide.open(QIODevice::WriteOnly | QIODevice::Truncate))
        vide.close();
    D->Utilisateur = Local(FichierUtilisateur(F));
    QFile utilisateur(D->Utilisateur);
    if (!utilisateur.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // A constructor that throws gets no destructor call, so each failure from here on has to
        // release the marker itself.
        D->Marqueur.SupprimerEtLiberer();
        throw EInOutError(QStringLiteral("Création du fichier \"%1\" impossible : %2")
                              .arg(FichierUtilisateur(F), utilisateur.errorString()));
    }
    // Another program names the holder from this file: an upgrade nobody could be told of does
    // not start.
    if (utilisateur.write(CodePage::EncoderAnsi(NomDetenteur() + QStringLiteral("\r\n"))) < 0 || !utilisateur.flush()) {
        // Saved first, because closing the file clears its error text.
        const QString erreur = utilisateur.errorString();
        utilisateur.close();
        QFile::remove(D->Utilisateur);
        D->Marqueur.SupprimerEtLiberer();
        throw EInOutError(QStringLiteral("Écriture du fichier \"%1\" impossible : %2").arg(FichierUtilisateur(F), erreur));
    }
}

TMarqueursMiseAJour::~TMarqueursMiseAJour()
{
    D->Marqueur.SupprimerEtLiberer();
    if (!D->Utilisateur.isEmpty())
        QFile::remove(D->Utilisateur);
}
