// The production environments' wrapper: records copied out of the library's objects, and the
// environment's settings carried as one JSON object whose members keep a fixed order.
#include "U_ZUBProduction.h"

#include "U_ZUBLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One member of the environment's JSON, in the order it is written: a text, a Boolean or the
// one number.
struct TMembreJson {
    // Exactly one of the three member pointers is set in an entry; the code that reads or writes a
    // member finds its kind by testing which one is not null.
    const char* Nom;
    QString TZUBEnvironnement::* Texte;
    bool TZUBEnvironnement::* Booleen;
    int TZUBEnvironnement::* Entier;
};

constexpr TMembreJson T(const char* Nom, QString TZUBEnvironnement::* Champ)
{
    return {Nom, Champ, nullptr, nullptr};
}
constexpr TMembreJson B(const char* Nom, bool TZUBEnvironnement::* Champ)
{
    return {Nom, nullptr, Champ, nullptr};
}

using E = TZUBEnvironnement;
// This table drives both directions. Its order is the order written, and on reading every text
// entry except WinProgramme is required, while Booleans and the number may be missing. Adding a
// text entry therefore makes JSON already stored without that member unreadable, and the record
// comes back empty, unless the reading loop exempts the new entry as it does WinProgramme.
const TMembreJson MembresJson[] = {
    T("WinProgramme", &E::WinProgramme), T("WinCommun", &E::WinCommun), T("WinCompta", &E::WinCompta),
    T("WinPaie", &E::WinPaie), T("WinHolvane", &E::WinHolvane), T("WinEtats", &E::WinEtats),
    T("WinImages", &E::WinImages), T("WinTransfert", &E::WinTransfert), T("WinTemporaire", &E::WinTemporaire),
    T("WinLumvane", &E::WinLumvane), B("WinConfigMaj", &E::WinConfigMaj), B("WinRecupParamPerso", &E::WinRecupParamPerso),
    T("DOSProgramme", &E::DOSProgramme), T("DOSCompta", &E::DOSCompta), T("DOSPaie", &E::DOSPaie),
    T("DOSHolvane", &E::DOSHolvane), T("DOSTemporaire", &E::DOSTemporaire), T("DOSQuivane", &E::DOSQuivane),
    {"ProgrammeGED", nullptr, nullptr, &E::ProgrammeGED}, T("NovaxelDossier", &E::NovaxelDossier),
    T("NovaxelUtilMdp", &E::NovaxelUtilMdp), T("NovaxelRechercheDossier", &E::NovaxelRechercheDossier),
    T("NovaxelNovaPilote", &E::NovaxelNovaPilote), T("NovaxelSQL", &E::NovaxelSQL), T("DocvaneServeur", &E::DocvaneServeur),
    T("DocvaneBase", &E::DocvaneBase), B("DocvaneForcerCodeCabinet", &E::DocvaneForcerCodeCabinet),
    T("Libelle", &E::Libelle), T("ImageDeFond", &E::ImageDeFond), B("VerifierMiseAJour", &E::VerifierMiseAJour),
};

// A value as Qt's JSON writer writes it (texts escaped).
QString EnJson(const QJsonValue& Valeur)
{
    // The value is wrapped in an array because a QJsonDocument holds an array or an object, then
    // the two brackets are cut off: true is written as [true] and returned as true.
    const QByteArray tableau = QJsonDocument(QJsonArray{Valeur}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(tableau.mid(1, tableau.size() - 2));
}

// The text of a member that must hold one; false when absent or of another kind.
bool LireTexte(const QJsonObject& Objet, const char* Nom, QString& Valeur)
{
    const QJsonValue valeur = Objet.value(QLatin1String(Nom));
    // A number is accepted where a text is expected and converted, so 12 is read as "12". On any
    // other kind Valeur keeps what it held.
    if (!valeur.isString() && !valeur.isDouble())
        return false;
    Valeur = valeur.toVariant().toString();
    return true;
}

// The members the environment may lack: each is read only when present and of its kind.
void LireFacultatifs(const QJsonObject& Objet, TZUBEnvironnement& Environnement)
{
    // Cleared first so that a member absent from the JSON leaves an empty text and not an earlier
    // value. Booleans and the number are not reset: when absent or of another kind they keep the
    // value the record came with.
    Environnement.WinProgramme.clear();
    Environnement.SrvSQLVistane.clear();
    LireTexte(Objet, "WinProgramme", Environnement.WinProgramme);
    LireTexte(Objet, "ServeurVistane", Environnement.SrvSQLVistane);
    for (const TMembreJson& membre : MembresJson) {
        const QJsonValue valeur = Objet.value(QLatin1String(membre.Nom));
        if (membre.Booleen && valeur.isBool())
            Environnement.*membre.Booleen = valeur.toBool();
        else if (membre.Entier && valeur.isDouble())
            Environnement.*membre.Entier = valeur.toInt();
    }
}

} // namespace

TZUBProductionUqa::TZUBProductionUqa(std::unique_ptr<ZUBProduction> Service) : FService(std::move(Service)) {}

TZUBProductionUqa::~TZUBProductionUqa()
{
    // Runs before the member FService is destroyed, so the service is still alive for both calls.
    // They use it without a test: the wrapper has to be built over a real service, which Creer
    // ensures by returning nullptr when the factory gives none.
    FService->Deconnect();
    FService->SupprimerConnexionsEnAttente();
}

std::unique_ptr<TZUBProductionUqa> TZUBProductionUqa::Creer()
{
    std::unique_ptr<ZUBProduction> service = InstancierDialogueUqaClient<ZUBProduction>();
    return service ? std::make_unique<TZUBProductionUqa>(std::move(service)) : nullptr;
}

bool TZUBProductionUqa::Connecter(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                                  const QString& NomBase)
{
    FEstConnecte = FService->Connect(Utilisateur, MotDePasse, Adresse, NomBase);
    // Refreshed at every call, even when the connection was refused, so the flag describes the
    // latest attempt and not the latest success.
    FBaseUqaClientNomade = FService->isConnexionNomade();
    if (FBaseUqaClientNomade)
        ZUBLog::Signaler(QStringLiteral("TZUBProductionBase:UqaClientNomade=OUI"));
    return FEstConnecte;
}

bool TZUBProductionUqa::ConnecterService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                                         const QString& NomBase)
{
    // The answer is passed straight back: EstConnecte and BaseUqaClientNomade still describe the
    // last call to Connecter.
    return FService->ConnectService(Utilisateur, MotDePasse, Adresse, NomBase);
}

// Copies the library's object into a record that no longer depends on it. AvecPaie decides whether
// the payroll servers are copied too; without it they keep the record's defaults. A non-empty JSON
// marks the environment as deployed.
TZUBEnvironnement TZUBProductionUqa::Lire(const ZUBEnvironnement& Objet, bool AvecPaie)
{
    TZUBEnvironnement environnement;
    environnement.Numero = Objet.code;
    environnement.Libelle = Objet.libelle;
    environnement.SrvSQLCommuns = Objet.srvCommun;
    environnement.SrvSQLDossiers = Objet.srvData;
    environnement.JsonConfig = Objet.jsnSup;
    environnement.EstDeployeDansUqaClient = !environnement.JsonConfig.isEmpty();
    if (AvecPaie) {
        environnement.SrvSQLCommunsPaie = Objet.srvCommunZUBPaie;
        environnement.SrvSQLDossiersPaie = Objet.srvDataZUBPaie;
    }
    // Comes last because reading the JSON completes the fields filled above, and Libelle is then
    // taken from the JSON. If the text is refused, the whole record is emptied, number and servers
    // included.
    if (!environnement.JsonConfig.isEmpty())
        LireJsonEnvironnement(environnement);
    return environnement;
}

QList<TZUBEnvironnement> TZUBProductionUqa::RecupererEnvironnements()
{
    QList<TZUBEnvironnement> environnements;
    const int nombre = FService->getNbEnvironnements();
    for (int i = 0; i < nombre; ++i) {
        const std::unique_ptr<ZUBEnvironnement> objet = FService->getEnvironnementPosition(i);
        // A position without an object still adds an empty record, so the list keeps one entry per
        // position and its indexes match the platform's.
        environnements << (objet ? Lire(*objet, true) : TZUBEnvironnement());
    }
    return environnements;
}

TZUBEnvironnement TZUBProductionUqa::getEnvironnement(const QString& Numero)
{
    if (Numero == QLatin1String("-1"))
        return {};
    const std::unique_ptr<ZUBEnvironnement> objet = FService->getEnvironnement(Numero);
    // Unlike the list, this reading does not fill the payroll servers.
    return objet ? Lire(*objet, false) : TZUBEnvironnement();
}

// Updates the platform's environment of that number, or creates one when there is none. Starting
// from the existing object leaves any field not assigned below as the platform had it. The
// assigned ones are all overwritten, so the caller must pass a complete record.
bool TZUBProductionUqa::Ecrire(const TZUBEnvironnement& Environnement, const QString& JsonConfig)
{
    std::unique_ptr<ZUBEnvironnement> objet = FService->getEnvironnement(Environnement.Numero);
    if (!objet) {
        objet = FService->NouvelEnvironnement();
        objet->code = Environnement.Numero;
    }
    objet->libelle = Environnement.Libelle;
    objet->srvCommun = Environnement.SrvSQLCommuns;
    objet->srvData = Environnement.SrvSQLDossiers;
    objet->jsnSup = JsonConfig;
    objet->srvCommunZUBPaie = Environnement.SrvSQLCommunsPaie;
    objet->srvDataZUBPaie = Environnement.SrvSQLDossiersPaie;
    return FService->setEnvironnement(*objet);
}

bool TZUBProductionUqa::setEnvironnement(const TZUBEnvironnement& Environnement, bool EnvADeployer)
{
    // An empty JSON is what marks an environment as not deployed when Lire reads it back.
    return Ecrire(Environnement, EnvADeployer ? JsonEnvironnement(Environnement) : QString());
}

void TZUBProductionUqa::SupprimerEnvironnement(const QString& Numero)
{
    FService->supprimerEnvironnement(Numero);
}

bool TZUBProductionUqa::DesactiverDeploiementEnvironnement(const TZUBEnvironnement& Environnement)
{
    // Clears the JSON but also rewrites the label and the servers from Environnement, exactly as
    // setEnvironnement does with EnvADeployer false.
    return Ecrire(Environnement, QString());
}

QString TZUBProductionUqa::JsonEnvironnement(const TZUBEnvironnement& Environnement)
{
    // Written member by member: the platform's readers expect this order, which a JSON object
    // sorted by Qt would lose.
    QStringList membres;
    for (const TMembreJson& membre : MembresJson) {
        // The pointer that is set picks the value; an entry with neither text nor Boolean is the
        // number. A true WinConfigMaj gives the fragment "WinConfigMaj":true.
        const QJsonValue valeur = membre.Texte     ? QJsonValue(Environnement.*membre.Texte)
                                  : membre.Booleen ? QJsonValue(Environnement.*membre.Booleen)
                                                   : QJsonValue(Environnement.*membre.Entier);
        membres << EnJson(QLatin1String(membre.Nom)) + QLatin1Char(':') + EnJson(valeur);
    }
    return QLatin1Char('{') + membres.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Expects JsonConfig to be filled; an empty text does not parse and counts as malformed, which is
// why Lire tests it before calling.
bool TZUBProductionUqa::LireJsonEnvironnement(TZUBEnvironnement& Environnement)
{
    QJsonParseError erreur;
    const QJsonDocument document = QJsonDocument::fromJson(Environnement.JsonConfig.toUtf8(), &erreur);
    bool lu = erreur.error == QJsonParseError::NoError && document.isObject();
    if (lu) {
        const QJsonObject objet = document.object();
        // The copy carries over the number, the servers and the JSON text already in the record,
        // and replaces it only once every required member has been read.
        TZUBEnvironnement complete = Environnement;
        LireFacultatifs(objet, complete);
        // WinProgramme is exempt because LireFacultatifs has already read it as optional. The
        // first required text found missing stops further reading, since lu then stays false.
        for (const TMembreJson& membre : MembresJson)
            if (membre.Texte && membre.Texte != &E::WinProgramme)
                lu = lu && LireTexte(objet, membre.Nom, complete.*membre.Texte);
        if (lu)
            Environnement = complete;
    }
    if (!lu) {
        // Reported before the reset, which would erase the number the message quotes.
        ZUBLog::Signaler(QStringLiteral("Erreur dans le format JSon des informations de l'environnement %1 ").arg(Environnement.Numero));
        Environnement = TZUBEnvironnement();
    }
    return lu;
}
