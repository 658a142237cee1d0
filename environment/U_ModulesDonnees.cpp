/*
 * Holds the current provider of the commons, accounting and payroll data, and defines what each
 * answers by default. Readers go through ModuleCommun, ModuleCompta or ModulePaie, which create
 * the default when no provider is installed. Default reads give neutral values such as Null, false
 * or nullptr, while most default openings raise EGestion through ModuleAbsent. The defaults stay
 * in use until a Definir function replaces them.
 */
#include "U_ModulesDonnees.h"

#include "EGestion.h"
#include "U_ZUBDateHeure.h"
#include "U_ZUBParametre.h"
#include "U_ZUBTable.h"
#include "UqaClient.h"
#include "ZubMessageDlg.h"

namespace {

// Being noreturn, it lets a default that should answer a bool end without a return statement.
[[noreturn]] void ModuleAbsent(const QString& Module)
{
    throw EGestion(QStringLiteral("Le module \"%1\" n'est pas disponible !").arg(Module));
}

// Each type T gets its own static pointer, so the three providers are stored independently.
template <class T>
std::unique_ptr<T>& Installe()
{
    static std::unique_ptr<T> module;
    return module;
}

template <class T>
T& Module()
{
    // Tested at each call, so a provider reset to nullptr is replaced by a new default at the next
    // access.
    if (!Installe<T>())
        Installe<T>() = std::make_unique<T>();
    return *Installe<T>();
}

} // namespace

TModuleCommun::~TModuleCommun() = default;
Variant TModuleCommun::ChampDossier(const QString&) const { return Variant::Null(); }
Variant TModuleCommun::ChampCabinet(const QString&) const { return Variant::Null(); }
QString TModuleCommun::CodeCollaborateur() const { return QString(); }
bool TModuleCommun::ModeAccesClient() const { return false; }
bool TModuleCommun::AccesClientBizvaneWeb() const { return false; }
bool TModuleCommun::ConnexionCollaborateurViaUqa() const { return false; }
bool TModuleCommun::ConnecterCollaborateurViaUQA(const QString&, const QString&, const QString&, const QString&)
{
    return false;
}
// Finds the account once and keeps it in the mutable fields, so later calls contact neither the
// command line nor the platform.
void TModuleCommun::GetCompteSysteme(QString& Login, QString& MotDePasse) const
{
    // A blank login counts as not found: if the source gave one, the next call asks again.
    if (FLogin.trimmed().isEmpty()) {
        // Both parameters are required. With only one of them, the account comes from the
        // platform, so a login is not paired with a password from another source.
        if (ZUBParametre::Existe(QStringLiteral("/UTIL_SQL=")) && ZUBParametre::Existe(QStringLiteral("/MDPC_SQL="))) {
            FLogin = ZUBParametre::Lire(QStringLiteral("/UTIL_SQL"));
            FMotDePasse = ZUBParametre::Lire(QStringLiteral("/MDPC_SQL"));
        } else {
            const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
            if (!connexion)
                throw EGestion(QStringLiteral("Impossible de dialoguer avec UQAClient pour récupérer le compte système !"));
            TZUBConnexionSysteme compte;
            try {
                connexion->GetCompteZUBSys(QString::fromLatin1(CleCompteSysteme), compte);
            } catch (const std::exception& e) {
                // The fields are assigned after this try, so a failed request leaves nothing in
                // the cache.
                throw EGestion(QStringLiteral("Erreur lors de la récupération du compte système !\r\n") + MessageException(e));
            }
            FLogin = compte.Login;
            FMotDePasse = compte.Password;
        }
    }
    Login = FLogin;
    MotDePasse = FMotDePasse;
}
TZUBTable* TModuleCommun::TablePARITES_JOUR() const { return nullptr; }
bool TModuleCommun::ConnexionAccesClient() { return false; }
void TModuleCommun::AfficherConnexionsMiseAJour(const QString& NomBase)
{
    ZubMessageDlg::Afficher(QStringLiteral("Mise à jour de la base (%1) impossible : d'autres utilisateurs y sont "
                                           "connectés.").arg(NomBase.toLower()),
                            mtWarning, {mbOK});
}
QString TModuleCommun::LibelleDossierCode(const QString&, const QString&) const { return QString(); }
bool TModuleCommun::OuvrirBaseDossier(const QString&, const QString&, const QString&, bool, bool, TZUBDataBase&,
                                      const QString&)
{
    ModuleAbsent(QStringLiteral("Communs"));
}
void TModuleCommun::AjouterApplisDossier(const QString&, const QString&, TAppli)
{
    ModuleAbsent(QStringLiteral("Communs"));
}
void TModuleCommun::OuvrirCommunGeneral(const QString&, const QString&, TAppli, TAttente&)
{
    ModuleAbsent(QStringLiteral("Communs"));
}

TModuleCompta::~TModuleCompta() = default;
TZUBTable* TModuleCompta::TablePARAMETRE() const { return nullptr; }
TZUBTable* TModuleCompta::TableCABINET_PARAMETRE() const { return nullptr; }
TZUBTable* TModuleCompta::TableCOMPTE() const { return nullptr; }
TZUBTable* TModuleCompta::TableCOLLECTIF() const { return nullptr; }
void TModuleCompta::OuvrirCommun(bool) { ModuleAbsent(QStringLiteral("Comptabilité")); }
bool TModuleCompta::EstFonctionORI(const QString&) const { return false; }

TModulePaie::~TModulePaie() = default;
int TModulePaie::Millesime() const { return 0; }
// Month 2 of 2024 gives 1 February to 29 February 2024. Periode goes straight in as the month, so
// it must be 1 to 12.
void TModulePaie::BornesPeriode(int Millesime, int Periode, TDateTime& Debut, TDateTime& Fin) const
{
    Debut = EncodeDate(Millesime, Periode, 1);
    Fin = EncodeDate(Millesime, Periode, ZUBDateHeure::NbJoursMois(Periode, Millesime));
}
void TModulePaie::OuvrirCommun(TAttente*) { ModuleAbsent(QStringLiteral("Paie")); }

TModuleCommun& ModuleCommun() { return Module<TModuleCommun>(); }
// The previous provider is destroyed together with the system account it had kept; a reference
// obtained earlier from ModuleCommun is then no longer valid.
void DefinirModuleCommun(std::unique_ptr<TModuleCommun> Module) { Installe<TModuleCommun>() = std::move(Module); }
TModuleCompta& ModuleCompta() { return Module<TModuleCompta>(); }
void DefinirModuleCompta(std::unique_ptr<TModuleCompta> Module) { Installe<TModuleCompta>() = std::move(Module); }
TModulePaie& ModulePaie() { return Module<TModulePaie>(); }
void DefinirModulePaie(std::unique_ptr<TModulePaie> Module) { Installe<TModulePaie>() = std::move(Module); }

// Accepts nullptr, so the result of a call such as TablePARAMETRE can be passed directly. The null
// test comes first because Active is called through the pointer.
TZUBTable& TableOuverte(TZUBTable* Table, const QString& Nom)
{
    if (!Table || !Table->Active())
        throw EGestion(QStringLiteral("La table \"%1\" n'est pas ouverte !").arg(Nom));
    return *Table;
}
