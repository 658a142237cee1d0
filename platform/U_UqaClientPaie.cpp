// The payroll wrappers: connection, dossier selection, and the newer service's databases,
// parameters, document folders and models, each answer written to the trace or the error report.
#include "U_UqaClientPaie.h"
#include "U_IdentifiantsUqaClient.h"

#include "EGestion.h"
#include "U_Cryptage.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBException.h"
#include "U_ZUBLog.h"

#include <exception>

namespace {

QString VraiFaux(bool Valeur)
{
    return Valeur ? QStringLiteral("Vrai") : QStringLiteral("Faux");
}

// Between double quotes, inner double quotes doubled.
QString Guillemets(const QString& Texte)
{
    // The copy is needed because replace() changes the string it is called on and Texte is const.
    // For example, a"b comes out as "a""b", and an empty text as two quotes.
    QString double_ = Texte;
    return u'"' + double_.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

// ---- shared

QString TUqaClientBasePaie::TextesErreur() const
{
    // Both texts are read from the service at this moment, so a caller must build its line right
    // after the service call it describes and before making another. The two-value arg() fills
    // both places in one pass: a "%2" inside the first text is left as it is.
    return QStringLiteral(" (%1/%2)").arg(MessageErreur(), MessageErreurComplet());
}

void TUqaClientBasePaie::Ecrire(bool Reussi, const QString& Ligne)
{
    if (Reussi)
        ZUBLog::Ecrire(Ligne);
    else
        ZUBLog::Signaler(Ligne);
}

bool TUqaClientBasePaie::Connecter(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                                   const QString& NomBase)
{
    // The flag follows the latest attempt: a refused connection turns off a wrapper that was
    // connected before.
    FEstConnecte = ConnecterService(Utilisateur, MotDePasse, Adresse, NomBase);
    return FEstConnecte;
}

// The five Lire operations are virtual, so this form works only on a complete wrapper. The values
// are read afresh here, which means a change of collaborator or settings takes effect at the next
// connection and not on the one already open.
bool TUqaClientBasePaie::Connecter()
{
    const QString adresse = LireAdresse();
    const QString nomBase = LireNomBase();
    const QString motDePasse = LireMotDePasse();
    const QString utilisateur = LireUtilisateur();
    return Connecter(utilisateur, motDePasse, adresse, nomBase);
}

void TUqaClientBasePaie::Deconnecter()
{
    if (!FEstConnecte)
        return;
    // The flag falls before the closing calls. If FermerService throws, the wrapper already counts
    // as disconnected, and the Deconnecter made later by the destructor returns at once instead of
    // failing a second time.
    FEstConnecte = false;
    FermerService();
}

// Called from the destructors of the two service classes and not from the base destructor:
// Deconnecter and Prefixe rely on operations which are pure virtual in the base, and the proxy is
// gone by the time the base is destroyed. A new service class must make the same call in its own
// destructor.
void TUqaClientBasePaie::DeconnecterEnFin() noexcept
{
    try {
        Deconnecter();
    } catch (const std::exception& e) {
        // A wrapper being freed cannot report to its caller; the platform's reason stays in the report.
        ZUBLog::Signaler(Prefixe() + QStringLiteral(".Deconnect : ") + MessageException(e));
    }
}

bool TUqaClientBasePaie::SelectionnerDossier(const QString& PCodeAdresse, bool Optimise)
{
    // A failed connection ends here without a line from this method, and the dossier kept in
    // FCodeAdresse is unchanged.
    if (!FEstConnecte && !Connecter())
        return false;
    // An empty FCodeAdresse means that nothing is selected, so an empty code asked for is not
    // mistaken for the current dossier and still goes to the service. With "D1" selected, asking
    // for "D1" again returns true at once, while "D2", or "D1" with Optimise false, goes to the
    // service.
    if (!FCodeAdresse.isEmpty() && FCodeAdresse == PCodeAdresse && Optimise)
        return true;
    FCodeAdresse = PCodeAdresse;
    const bool selectionne = DefinirDossierService(FCodeAdresse);
    // The line is built before the field is cleared: PCodeAdresse is a reference, and a caller may
    // pass CodeAdresse() itself, whose text would then be emptied before being written. The
    // service's texts are also still those of the selection.
    const QString ligne = Prefixe() + QStringLiteral(".SetCodeDossier(%1) = %2").arg(Guillemets(PCodeAdresse), VraiFaux(selectionne))
                          + TextesErreur();
    if (!selectionne)
        FCodeAdresse.clear();
    Ecrire(selectionne, ligne);
    return selectionne;
}

bool TUqaClientBasePaie::SelectionnerDossier()
{
    // The open dossier's code is read at each call, so once the user opens another dossier the
    // comparison fails and the new one is selected.
    return SelectionnerDossier(LireCodeAdresseDossier(), true);
}

// ---- the older service

TUqaClientBaseAncienTivane::TUqaClientBaseAncienTivane(std::unique_ptr<ZUBPaie> Proxy) : FProxy(std::move(Proxy)) {}

TUqaClientBaseAncienTivane::~TUqaClientBaseAncienTivane()
{
    // This must run here, while FProxy still exists. During this destructor the virtual calls
    // resolve to this class, which is why FermerService and Prefixe are defined at this level and
    // not in the program's wrappers.
    DeconnecterEnFin();
}

bool TUqaClientBaseAncienTivane::ConnecterService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                                                  const QString& NomBase)
{
    return FProxy->Connect(Utilisateur, MotDePasse, Adresse, NomBase);
}

void TUqaClientBaseAncienTivane::FermerService()
{
    // The open connection is closed first, then the pending ones are removed; if Deconnect throws,
    // the second call is not made.
    FProxy->Deconnect();
    FProxy->SupprimerConnexionsEnAttente();
}

// A false answer has two meanings: the dossier could not be selected, or the employee is not a web
// user. A caller that must tell them apart can look at CodeAdresse(), which is empty after a
// refused selection.
bool TUqaClientBaseAncienTivane::EstUtilisateurWeb(const QString& CodeSal, const QString& PCodeAdresse)
{
    if (!SelectionnerDossier(PCodeAdresse, true))
        return false;
    const bool web = FProxy->isWebUser(CodeSal);
    // Written to the trace whatever the answer, since false is an ordinary reply here and not a
    // refusal.
    ZUBLog::Ecrire(QStringLiteral("FIZUBPaie.isWebUser(%1) = %2").arg(Guillemets(CodeSal), VraiFaux(web)) + TextesErreur());
    return web;
}

bool TUqaClientBaseAncienTivane::EstUtilisateurWeb(const QString& CodeSal)
{
    return EstUtilisateurWeb(CodeSal, LireCodeAdresseDossier());
}

// ---- the newer product's service

TUqaClientBaseZUBPaie::TUqaClientBaseZUBPaie(std::unique_ptr<UqaZUBPaie> Proxy) : FProxy(std::move(Proxy)) {}

TUqaClientBaseZUBPaie::~TUqaClientBaseZUBPaie()
{
    DeconnecterEnFin();
}

bool TUqaClientBaseZUBPaie::ConnecterService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                                             const QString& NomBase)
{
    // This service takes the address and database before the user and password, the reverse of the
    // older one. The outcome is read from estConnecte() afterwards, so the two calls go together.
    FProxy->Connect(Adresse, NomBase, Utilisateur, MotDePasse, QString());
    return FProxy->estConnecte();
}

void TUqaClientBaseZUBPaie::FermerService()
{
    FProxy->Deconnect();
    FProxy->SupprimerConnexionsEnAttente();
}

// PeriodeSurCreation goes to the service as received, empty when the caller gives none. The
// dossier has to be selected first because creeMajBaseZUBPaie receives no dossier code.
bool TUqaClientBaseZUBPaie::CreerOuMajBasePaie(const QString& PCodeAdresse, const QString& PeriodeSurCreation)
{
    if (!SelectionnerDossier(PCodeAdresse, true))
        return false;
    const bool fait = FProxy->creeMajBaseZUBPaie(PeriodeSurCreation);
    ZUBLog::Ecrire(QStringLiteral("FIUqaZUBPaie.CreerOuMajBasePaie(%1) = %2").arg(Guillemets(PCodeAdresse), VraiFaux(fait))
                   + TextesErreur());
    return fait;
}

bool TUqaClientBaseZUBPaie::CreerOuMajBasePaie()
{
    return CreerOuMajBasePaie(LireCodeAdresseDossier());
}

// It has its own name because a single text given to CreerOuMajBasePaie already means a dossier
// code; a period passed there would be taken for a dossier.
bool TUqaClientBaseZUBPaie::CreerOuMajBasePaieSurPeriode(const QString& Periode)
{
    return CreerOuMajBasePaie(LireCodeAdresseDossier(), Periode);
}

std::unique_ptr<ZUBPaieParametres> TUqaClientBaseZUBPaie::RecupererParametres(const QString& CodeCabinet)
{
    // Only a connection is needed, not a dossier: the firm is named by the argument.
    if (!AssurerConnexion())
        return nullptr;
    std::unique_ptr<ZUBPaieParametres> parametres = FProxy->RecupererParametres(CodeCabinet);
    // The line says whether parameters came back, not what they contain. It is written before the
    // pointer is handed to the caller, so the service's texts are those of this call.
    Ecrire(parametres != nullptr, QStringLiteral("FIUqaZUBPaie.RecupererParametres() = %1").arg(parametres ? QStringLiteral("Params") : QStringLiteral("<vide>"))
                                      + TextesErreur());
    return parametres;
}

// Common path of the three folder readings: Lecture is the service's operation to call and Membre
// its name for the line written, so the two must be given together. Unlike the model readings, it
// does not connect by itself; the caller must have selected a dossier with SelectionnerDossier
// beforehand.
bool TUqaClientBaseZUBPaie::RecupererDossierGed(const char* Membre, QString (UqaZUBPaie::*Lecture)(), QString& Arbogedid)
{
    // Emptied first so that the two early exits do not leave a value from an earlier call in the
    // caller's variable.
    Arbogedid.clear();
    if (!EstConnecte()) {
        ZUBLog::Signaler(QStringLiteral("La classe TZUBPaieUqaClientBase doit être connectée pour pouvoir être utilisée"));
        return false;
    }
    // A code made only of spaces counts as no dossier.
    if (CodeAdresse().trimmed().isEmpty()) {
        ZUBLog::Signaler(QStringLiteral("La classe TZUBPaieUqaClientBase doit être rattachée à un code dossier pour pouvoir être utilisée"));
        return false;
    }
    // The raw pointer is taken because unique_ptr has no ->* operator.
    Arbogedid = (FProxy.get()->*Lecture)();
    // Success is judged by the short error text alone, so an empty folder identifier without a
    // message still counts as a success.
    const bool reussi = MessageErreur().isEmpty();
    Ecrire(reussi, QStringLiteral("FIUqaZUBPaie.%1(%2) : %3/%4").arg(QLatin1String(Membre), Arbogedid, MessageErreur(), MessageErreurComplet()));
    return reussi;
}

bool TUqaClientBaseZUBPaie::RecupererArbogedidCRMs(QString& Arbogedid)
{
    return RecupererDossierGed("RecupererArbogedidRetoursCRMs", &UqaZUBPaie::RecupererArbogedidRetoursCRMs, Arbogedid);
}

bool TUqaClientBaseZUBPaie::RecupererArbogedIdDSNADeposer(QString& Arbogedid)
{
    return RecupererDossierGed("RecupererArbogedIdDSNADeposer", &UqaZUBPaie::RecupererArbogedIdDSNADeposer, Arbogedid);
}

bool TUqaClientBaseZUBPaie::RecupererArbogedIdDSNHistoDepot(QString& Arbogedid)
{
    return RecupererDossierGed("RecupererArbogedIdDSNHistoDepot", &UqaZUBPaie::RecupererArbogedIdDSNHistoDepot, Arbogedid);
}

TZUBDocument TUqaClientBaseZUBPaie::RecupererModeleCabinet(int AdrIdDossierLieCabinet, const QString& IdentifiantModele)
{
    if (!AssurerConnexion())
        return {};
    // The object returned by the service is held by a temporary that lasts until the end of this
    // statement. Keeping the raw pointer in a variable for a later Creer would risk reading a
    // freed object.
    return TZUBDocument::Creer(FProxy->RecupererModeleCabinet(AdrIdDossierLieCabinet, IdentifiantModele, QStringLiteral("CABINET")).get());
}

TZUBDocument TUqaClientBaseZUBPaie::RecupererModeleContrat(const QString& IdentifiantModele, int IdContrat)
{
    if (!AssurerConnexion())
        return {};
    // A contract's model is asked for at the "DOSSIER" level, like the dossier's own; the contract
    // number sets it apart. SauverModeleContrat passes the same word, and the two must stay alike
    // for a saved model to be found again.
    return TZUBDocument::Creer(FProxy->RecupererModeleContrat(IdentifiantModele, IdContrat, QStringLiteral("DOSSIER")).get());
}

TZUBDocument TUqaClientBaseZUBPaie::RecupererModeleDossier(const QString& IdentifiantModele)
{
    if (!AssurerConnexion())
        return {};
    return TZUBDocument::Creer(FProxy->RecupererModeleDossier(IdentifiantModele, QStringLiteral("DOSSIER")).get());
}

void TUqaClientBaseZUBPaie::SauverModeleCabinet(int AdrIdDossierLieCabinet, const QString& IdentifiantModele, const QString& Fichier)
{
    // No result is returned; after the call, EstConnecte() tells whether the connection was there.
    if (AssurerConnexion())
        FProxy->SauverModeleCabinet(AdrIdDossierLieCabinet, IdentifiantModele, Fichier, QStringLiteral("CABINET"));
}

void TUqaClientBaseZUBPaie::SauverModeleContrat(const QString& IdentifiantModele, const QString& Fichier, int IdContrat)
{
    if (AssurerConnexion())
        FProxy->SauverModeleContrat(IdentifiantModele, Fichier, IdContrat, QStringLiteral("DOSSIER"));
}

void TUqaClientBaseZUBPaie::SauverModeleDossier(const QString& IdentifiantModele, const QString& Fichier)
{
    if (AssurerConnexion())
        FProxy->SauverModeleDossier(IdentifiantModele, Fichier, QStringLiteral("DOSSIER"));
}

QStringList TUqaClientBaseZUBPaie::GetDocumentsCritereCTTZUBPAIE(const ZUBFiltreCritere& Filtre)
{
    if (!AssurerConnexion())
        return {};
    // The service may give no list at all, which becomes an empty one here; the caller cannot tell
    // it from a search without results.
    return FProxy->GetDocumentsCritereCTTZUBPAIE(Filtre).value_or(QStringList());
}

QStringList TUqaClientBaseZUBPaie::GetDocumentDaaIdAvecCritereCTTZUBPAIE(const ZUBFiltreCritere& Filtre, int IdContrat)
{
    if (!AssurerConnexion())
        return {};
    return FProxy->GetDocumentDaaIdAvecCritereCTTZUBPAIE(Filtre, IdContrat).value_or(QStringList());
}

// Like ValiderTokenAsync, this goes straight to the service without AssurerConnexion, so it opens
// no connection of its own.
QString TUqaClientBaseZUBPaie::TelechargerDocumentsEtabOndal(int IdEtab, int PlanClass)
{
    return FProxy->TelechargerDocumentsEtabOndal(IdEtab, PlanClass);
}

bool TUqaClientBaseZUBPaie::ValiderTokenAsync(const QString& Token)
{
    return FProxy->ValiderTokenAsync(Token);
}

// ---- the program's wrappers

namespace {

// Marked noreturn because the callers go on to use the proxy right after their null test.
[[noreturn]] void EchecInstanciation(const char* Classe)
{
    throw EZUBException(QLatin1String(Classe) + QStringLiteral(".Instancier()"), QStringLiteral("Echec d'instanciation de l'objet"));
}

} // namespace

std::unique_ptr<TUqaClientAncienTivane> TUqaClientAncienTivane::Instancier()
{
    std::unique_ptr<ZUBPaie> proxy = InstancierDialogueUqaClient<ZUBPaie>();
    // The proxy is tested before the wrapper is built because the wrapper's methods, Service()
    // included, dereference FProxy without testing it. FProxy being const, it stays set for the
    // wrapper's whole life.
    if (!proxy)
        EchecInstanciation("TUqaClientAncienTivane");
    return std::make_unique<TUqaClientAncienTivane>(std::move(proxy));
}

QString TUqaClientAncienTivane::LireUtilisateur() { return CodeCollaborateur(); }
QString TUqaClientAncienTivane::LireMotDePasse() { return MotDePasseCollaborateurDecode(); }
QString TUqaClientAncienTivane::LireAdresse() { return ParametrageCommun().UqaClientSQLServeur; }
QString TUqaClientAncienTivane::LireNomBase() { return ParametrageCommun().UqaClientSQLBase; }
// Used by the forms without a dossier argument, such as EstUtilisateurWeb(CodeSal).
QString TUqaClientAncienTivane::LireCodeAdresseDossier() { return CodeDossierGed(); }

std::unique_ptr<TUqaClientZUBPaie> TUqaClientZUBPaie::Instancier()
{
    std::unique_ptr<UqaZUBPaie> proxy = InstancierDialogueUqaClient<UqaZUBPaie>();
    if (!proxy)
        EchecInstanciation("TUqaClientZUBPaie");
    return std::make_unique<TUqaClientZUBPaie>(std::move(proxy));
}

QString TUqaClientZUBPaie::LireUtilisateur() { return CodeCollaborateur(); }
QString TUqaClientZUBPaie::LireMotDePasse() { return MotDePasseCollaborateurDecode(); }
QString TUqaClientZUBPaie::LireAdresse() { return ParametrageCommun().UqaClientSQLServeur; }
QString TUqaClientZUBPaie::LireNomBase() { return ParametrageCommun().UqaClientSQLBase; }
QString TUqaClientZUBPaie::LireCodeAdresseDossier() { return CodeDossierGed(); }

// Static, it works through a connection of its own that is released on return, so it neither needs
// nor disturbs the connection and selected dossier of an existing wrapper.
QString TUqaClientZUBPaie::GetCodeCabinet(const QString& AdrCode)
{
    if (AdrCode.isEmpty())
        return {};
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    // The order matters: the wrapper must exist before it is questioned, and a connection is tried
    // only once the server is known to be reachable.
    if (!connexion || !connexion->MySqlAccessible() || !connexion->Connecter())
        return {};
    TypeIDossier dossier;
    try {
        connexion->GetDossier(AdrCode, dossier);
    } catch (const std::exception& e) {
        // Only the reading of the dossier is translated into EConnexionUqa; an exception thrown by
        // the connection steps above leaves unchanged.
        throw EConnexionUqa(QStringLiteral("Erreur lors de la communication avec UQAClient ! ") + MessageException(e));
    }
    // A dossier read without a firm gives an empty code, the same answer as a failed connection.
    return dossier.SocieteDossier ? dossier.SocieteDossier->code() : QString();
}
