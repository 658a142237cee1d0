/*
 * Checks that the DSN component is installed, runs its installer when needed and hands out the one
 * component object of the process. Installing and creating both go through a provider kept in a
 * function-local static; the object sits in a second one, so all callers share them.
 * EnregistrerDllDsn judges the result by the file found at the path EmplacementComposant builds,
 * and GetObjetComDsn does not check the installation itself.
 */
#include "U_GestionDsn.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "U_UtilsDivers.h"
#include "U_ZUBExecuter.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBLog.h"
#include "ZubMessageDlg.h"

#include <QFileInfo>

namespace {

const QString MessageOuverture = QStringLiteral(
    "Erreur lors de l'ouverture du module DSN. Fichier \"COMDsn.dll\" non référencé.\r\nVeuillez relancer l'application "
    "et autoriser le programme à apporter des modifications à cet ordinateur");

// The installer is run as it stands; no component object can be made on this system.
class TFournisseurSysteme : public IFournisseurDsn {
public:
    void Installer(const QString& Installateur, const QString& Arguments) override
    {
        ZUBExecuter::ExecShellAttendre(Installateur, Arguments, false, false, SW_SHOWNORMAL);
    }
    std::unique_ptr<IDsnCOM> Creer() override { return nullptr; }
};

std::unique_ptr<IFournisseurDsn>& Fournisseur()
{
    // An empty holder is filled again at the next call, which is how DefinirFournisseur(nullptr)
    // brings the default provider back.
    static std::unique_ptr<IFournisseurDsn> fournisseur;
    if (!fournisseur) fournisseur = std::make_unique<TFournisseurSysteme>();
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
    // Trailing separators are removed so that the join gives exactly one: "C:\App\" becomes
    // "C:\App\ZubInstallDSN.exe".
    QString programme = ParametrageCommun().RepProgramme;
    while (programme.endsWith(u'\\') || programme.endsWith(u'/')) programme.chop(1);
    return programme + QStringLiteral("\\ZubInstallDSN.exe");
}

bool TGestionDsn::EnregistrerDllDsn()
{
    if (EstSessionDistante()) return true;
    const QString installateur = FichierInstallateur();
    // The local form serves only the file tests; the messages and the installer call keep the
    // Windows path.
    const QString local = CheminWindows::VersLocal(installateur);
    if (local.isEmpty() || !QFileInfo(local).isFile()) {
        ZubMessageDlg::Afficher(QStringLiteral("Impossible de trouver le fichier \"%1\".").arg(installateur), mtError, {mbOK});
        return false;
    }
    const QString composant = CheminWindows::VersLocal(EmplacementComposant(installateur));
    // Evaluated before and after the installer runs, on the same path, since the installer's own
    // version fixes the folder.
    const auto installe = [&composant] { return !composant.isEmpty() && QFileInfo(composant).isFile(); };
    if (!ParametreExiste(QStringLiteral("/FORCERINSTALDSN")) && installe()) return true;
    Fournisseur()->Installer(installateur, QStringLiteral("/s /V\"/qb!\""));
    if (installe()) return true;
    ZUBLog::Signaler(QStringLiteral("Le module DSN n'a pas été installé par \"%1\" : \"%2\" est absent.")
                         .arg(installateur, EmplacementComposant(installateur)));
    return false;
}

QString TGestionDsn::EmplacementComposant(const QString& Installateur)
{
    int majeure = 0, mineure = 0, release = 0, construction = 0;
    LireVersionFichier(CheminWindows::VersLocal(Installateur), majeure, mineure, release, construction);
    const QString version = QStringLiteral("%1.%2.%3.%4").arg(QString::number(majeure), QString::number(mineure), QString::number(release),
                                                             QString::number(construction));
    return QStringLiteral("%1\\ZUBSuite\\DSN\\%2\\COMDsn.dll").arg(RepertoireProgramFiles(), version);
}

IDsnCOM& TGestionDsn::GetObjetComDsn()
{
    if (!Objet()) {
        // A null object is never stored, so a failed creation leaves the holder empty and the next
        // request tries again.
        std::unique_ptr<IDsnCOM> objet = Fournisseur()->Creer();
        if (!objet) throw EGestion(MessageOuverture);
        Objet() = std::move(objet);
        if (!Objet()->DonnerFenetreApplication(0)) throw EGestion(MessageOuverture);
    }
    QString information;
    if (!Objet()->LireInformation(information)) throw EGestion(MessageOuverture);
    // The reference stays valid until LibererObjetComDsn or DefinirFournisseur destroys the
    // object; callers must not keep it beyond that.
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
    // The object made by the old provider goes first, so the next request creates one from the new
    // provider. The parameter hides the function of the same name, hence the :: below.
    LibererObjetComDsn();
    ::Fournisseur() = std::move(Fournisseur);
}
