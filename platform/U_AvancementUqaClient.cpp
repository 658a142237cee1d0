/*
 * Forwards a dossier's progress operations to the library proxy, turning plain strings and
 * integers into the data objects it expects. A caller obtains an instance, connects, chooses the
 * dossier, adds or removes families, codes and values, then calls Applique. The adding operations
 * and SupprimerValeurs run inside Garder, which turns a thrown std::exception into a failure
 * answer and a line in the shared error list. ModifierACS and ModifierARS catch exceptions
 * themselves and write to the trace alone, while the remaining forwards let them through. The
 * destructor closes the connections while the proxy is still alive.
 */
#include "U_AvancementUqaClient.h"

#include "U_IdentifiantsUqaClient.h"
#include "U_ZUBLog.h"

#include <functional>

namespace {

// Runs an operation of the library; on any failure its line joins the error list (the
// library's text goes to the trace) and the operation answers Echec.
template <class T>
T Garder(QStringList& ListErreur, const QString& Ligne, T Echec, const std::function<T()>& Operation)
{
    // Only an exception counts as a failure here: a false or an error number that the library
    // returns normally goes back unchanged and adds nothing to ListErreur.
    try {
        return Operation();
    } catch (const std::exception& e) {
        // The library's text stays in the trace; the list receives Ligne alone, so its entries
        // keep the fixed form the header gives for each operation.
        ZUBLog::Ecrire(Ligne + QStringLiteral(" : ") + QString::fromUtf8(e.what()));
        ListErreur << Ligne;
        return Echec;
    }
}

// Builds the variable part of an error line: {"A", "B"} gives "A | B". An empty field keeps its
// place, so {"A", ""} gives "A | ".
QString Separes(const QStringList& Champs)
{
    return Champs.join(QStringLiteral(" | "));
}

} // namespace

// Takes ownership of the proxy, which must not be null: the methods and the destructor use it
// without testing it.
TAvancementUqaClient::TAvancementUqaClient(std::unique_ptr<ZUBAvancement> Proxy) : FProxy(std::move(Proxy)) {}

TAvancementUqaClient::~TAvancementUqaClient()
{
    // A destructor is noexcept by default, so an exception leaving it would end the program; it is
    // reported here instead. FProxy is freed after this body, which is why both calls can still
    // use it.
    try {
        FProxy->Deconnect();
        FProxy->SupprimerConnexionsEnAttente();
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Fermeture du tableau d'avancement : ") + QString::fromUtf8(e.what()));
    }
}

std::unique_ptr<TAvancementUqaClient> TAvancementUqaClient::Creer()
{
    // A null proxy becomes a null result here, so callers test the returned pointer once, before
    // any other call.
    std::unique_ptr<ZUBAvancement> proxy = InstancierDialogueUqaClient<ZUBAvancement>();
    return proxy ? std::make_unique<TAvancementUqaClient>(std::move(proxy)) : nullptr;
}

// Read from the library at the moment of the call; it is separate from ListErreur, which this
// class fills itself.
QString TAvancementUqaClient::GetMessageErreur() const
{
    return FProxy->GetMessageErreur();
}

QString TAvancementUqaClient::GetMessageErreurComplet() const
{
    return FProxy->GetMessageErreurComplet();
}

bool TAvancementUqaClient::DefinirFichierTrace(const QString&, bool)
{
    return true;
}

bool TAvancementUqaClient::Connecter(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                                     const QString& NomBase)
{
    return FProxy->Connect(Utilisateur, MotDePasse, Adresse, NomBase);
}

bool TAvancementUqaClient::Connecter()
{
    // The credentials are fetched on each call and not kept in the object.
    const TIdentifiantsUqaClient session = IdentifiantsSessionUqaClient();
    return Connecter(session.Utilisateur, session.MotDePasse, session.Adresse, session.NomBase);
}

bool TAvancementUqaClient::DefinirCodeDossier(const QString& CodeDossier)
{
    return FProxy->SetCodeDossier(CodeDossier);
}

bool TAvancementUqaClient::AjouterFamille(const QString& Code, const QString& Libelle, qint32 Type_, qint32 SousType)
{
    // T is written out because it cannot be deduced from a lambda passed as a std::function.
    // Capturing by reference is enough, since Garder runs the operation before it returns.
    return Garder<bool>(FListErreur, QStringLiteral("AjouterFamille: ") + Separes({Code, Libelle}), false, [&] {
        AvancementCodeFamille famille;
        famille.setCode(Code);
        famille.setLibelle(Libelle);
        famille.setTypeNET(Type_);
        famille.setSousType(SousType);
        return FProxy->AjouteCodeFamille(famille);
    });
}

bool TAvancementUqaClient::AjouterCode(const QString& CodeFamille, const QString& CodeProd, const QString& Libelle,
                                       const QString& Description, bool NicObligatoire, bool JournalObligatoire)
{
    return Garder<bool>(FListErreur, QStringLiteral("AjouterCode: ") + Separes({CodeFamille, CodeProd, Libelle}), false, [&] {
        AvancementCode code;
        code.setCodeFamille(CodeFamille);
        code.setCodeProd(CodeProd);
        code.setLibelle(Libelle);
        code.setDescription(Description);
        code.setNicObligatoire(NicObligatoire);
        code.setJournalObligatoire(JournalObligatoire);
        return FProxy->AjouteCode(code);
    });
}

qint32 TAvancementUqaClient::AjouterValeur(const QString& CodeProd, const QString& AAAAMM, const QString& Nic,
                                           const QString& Journal, qint32 NbRealise, const QString& DatePrevue,
                                           const QString& DateRealisation, const QString& InfentEnvoi,
                                           qint32 EtatEnvoiACS, qint32 EtatEnvoiARS, const QString& DestinataireEnvoi,
                                           Currency Montant)
{
    // A Montant of 0 means that NbRealise is sent, even when it is 0 too; with a non-zero Montant,
    // NbRealise is ignored.
    return Garder<qint32>(FListErreur, QStringLiteral("AjouterValeur: ") + Separes({CodeProd, AAAAMM}), ResultatEchec, [&] {
        AvancementValeur valeur;
        valeur.setCodeProd(CodeProd);
        valeur.setAAAAMM(AAAAMM);
        valeur.setNic(Nic);
        valeur.setJournal(Journal);
        valeur.setDatePrevue(DatePrevue);
        valeur.setDateRealisation(DateRealisation);
        // Exactly one of the amount and the count is sent.
        if (Montant.Raw() != 0)
            valeur.setMontant(DecimalUqa{Montant.Raw()});
        else
            valeur.setNbRealise(NbRealise);
        // The value goes before its follow-up rows, and its answer is held until they are sent.
        // The rows depend on InfentEnvoi, not on resultat. If one of them throws, Garder answers 3
        // although AjouteValeur has already returned.
        const qint32 resultat = FProxy->AjouteValeur(valeur);
        if (!InfentEnvoi.isEmpty()) {
            AjouterSuivi(valeur, InfentEnvoi, 1, EtatEnvoiACS, DestinataireEnvoi);
            AjouterSuivi(valeur, InfentEnvoi, 2, EtatEnvoiARS, DestinataireEnvoi);
        }
        return resultat;
    });
}

// Valeur is the object just passed to AjouteValeur, so the row is attached to the same code, month
// and dates. Nothing is caught here: an exception goes up to the Garder of AjouterValeur, which
// makes one error line for the whole operation.
void TAvancementUqaClient::AjouterSuivi(const AvancementValeur& Valeur, const QString& InfentEnvoi, qint32 TypeSuivi,
                                        qint32 Etat, const QString& DestinataireEnvoi)
{
    ZUBAvancementSuivi suivi;
    suivi.setidInfent(InfentEnvoi);
    suivi.setTypeSuivi(TypeSuivi);
    suivi.setEtatSuivi(Etat);
    suivi.setDestinataire(DestinataireEnvoi);
    FProxy->AjouteDestinataire(Valeur, suivi);
}

bool TAvancementUqaClient::SupprimerValeur(const QString& CodeProd)
{
    // Only the code is filled in; the other fields keep the state the constructor gave them.
    AvancementValeur valeur;
    valeur.setCodeProd(CodeProd);
    return FProxy->SupprimerValeur(valeur);
}

qint32 TAvancementUqaClient::SupprimerCode(const QString& CodeFamille, const QString& CodeProd)
{
    AvancementCode code;
    code.setCodeFamille(CodeFamille);
    code.setCodeProd(CodeProd);
    return FProxy->SupprimerCode(code);
}

qint32 TAvancementUqaClient::SupprimerCodeFamille(const QString& CodeFamille)
{
    AvancementCodeFamille famille;
    famille.setCode(CodeFamille);
    return FProxy->SupprimerCodeFamille(famille);
}

qint32 TAvancementUqaClient::SupprimerValeurs(const QString& CodeFamille, const QString& CodeProd, const QString& Debut,
                                              const QString& Fin)
{
    // The bounds are passed as received, without a check of their order or format, and they do not
    // appear in the error line.
    return Garder<qint32>(FListErreur, QStringLiteral("SupprimerValeurs: ") + Separes({CodeFamille, CodeProd}), ResultatEchec, [&] {
        ZUBAvancementFiltre filtre;
        filtre.setCodeFamille(CodeFamille);
        filtre.setCodeProd(CodeProd);
        filtre.setDebut(Debut);
        filtre.setFin(Fin);
        return FProxy->SupprimerValeurs(filtre);
    });
}

qint32 TAvancementUqaClient::ModifierACS(const QString& NumInfent, const QString& Destinataire, qint32 EtatACS,
                                         const QString& Information)
{
    // Garder is not used, so a failure leaves ListErreur untouched: the caller learns of it from
    // the returned 3, and the reason is in the trace.
    try {
        return FProxy->setAcs(NumInfent, Destinataire, EtatACS, Information);
    } catch (const std::exception& e) {
        ZUBLog::Ecrire(QStringLiteral("ModifierACS: ") + QString::fromUtf8(e.what()));
        return ResultatEchec;
    }
}

// Same handling as ModifierACS, but for the receipt state, through setArs.
qint32 TAvancementUqaClient::ModifierARS(const QString& NumInfent, const QString& Destinataire, qint32 EtatARS,
                                         const QString& Information)
{
    try {
        return FProxy->setArs(NumInfent, Destinataire, EtatARS, Information);
    } catch (const std::exception& e) {
        ZUBLog::Ecrire(QStringLiteral("ModifierARS: ") + QString::fromUtf8(e.what()));
        return ResultatEchec;
    }
}

// The destructor does not call this, so a caller that wants the queued operations stored must do
// so before releasing the object.
bool TAvancementUqaClient::Applique()
{
    return FProxy->Applique();
}
