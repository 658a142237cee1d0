#include "U_GestionDsn.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBLog.h"
#include "ZubMessageDlg.h"

#include <QFileInfo>

namespace {

const QString MessageOuverture = QStringLiteral(
    "Erreur lors de l'ouverture du module DSN. Fichier \"COMDsn.dll\" non référencé.\r\nVeuillez relancer l'application "
    "et autoriser le programme à apporter des modifications à cet ordinateur");

// No component on this system: nothing is installed, no object is made.
class TFournisseurAbsent : public IFournisseurDsn {
public:
    bool ComposantInstalle(const QString&) override { return false; }
    void Installer(const QString& Installateur) override
    {
        ZUBLog::Signaler(QStringLiteral("Installation silencieuse du module DSN non disponible sur ce poste : %1")
                             .arg(Installateur));
    }
    std::unique_ptr<IDsnCOM> Creer() override { return nullptr; }
};

std::unique_ptr<IFournisseurDsn>& Fournisseur()
{
    static std::unique_ptr<IFournisseurDsn> fournisseur;
    if (!fournisseur) fournisseur = std::make_unique<TFournisseurAbsent>();
    return fournisseur;
}

std::unique_ptr<IDsnCOM>& Objet()
{
    static std::unique_ptr<IDsnCOM> objet;
    return objet;
}

const QString CaracteresIdentite = QStringLiteral(" '-ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                  "ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝàáâãäåçèéêëìíîïñòóôõöùúûüýÿ");

} // namespace

QString TGestionDsn::FichierInstallateur()
{
    QString programme = ParametrageCommun().RepProgramme;
    while (programme.endsWith(u'\\') || programme.endsWith(u'/')) programme.chop(1);
    return programme + QStringLiteral("\\ZubInstallDSN.exe");
}

bool TGestionDsn::EnregistrerDllDsn()
{
    if (EstSessionDistante()) return true;
    const QString installateur = FichierInstallateur();
    const QString local = CheminWindows::VersLocal(installateur);
    if (local.isEmpty() || !QFileInfo(local).isFile()) {
        ZubMessageDlg::Afficher(QStringLiteral("Impossible de trouver le fichier \"%1\".").arg(installateur), mtError, {mbOK});
        return false;
    }
    if (ParametreExiste(QStringLiteral("/FORCERINSTALDSN")) || !Fournisseur()->ComposantInstalle(installateur))
        Fournisseur()->Installer(installateur);
    return true;
}

IDsnCOM& TGestionDsn::GetObjetComDsn()
{
    if (!Objet()) {
        std::unique_ptr<IDsnCOM> objet = Fournisseur()->Creer();
        if (!objet) throw EGestion(MessageOuverture);
        Objet() = std::move(objet);
        if (!Objet()->DonnerFenetreApplication(0)) throw EGestion(MessageOuverture);
    }
    QString information;
    if (!Objet()->LireInformation(information)) throw EGestion(MessageOuverture);
    return *Objet();
}

bool TGestionDsn::ObjetComEstCree()
{
    return Objet() != nullptr;
}

void TGestionDsn::LibererObjetComDsn()
{
    Objet().reset();
}

bool TGestionDsn::VerifierCaracterePourIdentite(QChar Key)
{
    return Key == QChar(8) || CaracteresIdentite.contains(Key);
}

void TGestionDsn::DefinirFournisseur(std::unique_ptr<IFournisseurDsn> Fournisseur)
{
    LibererObjetComDsn();
    ::Fournisseur() = std::move(Fournisseur);
}
