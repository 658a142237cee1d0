/*
 * Deposits tele-declaration files on the portal, then notes in GEN_EDI_TDFC which deposit each
 * transmission went out with, and later asks for the reports on them. A deposit runs as a
 * sequence: Initialisation gives the service its credentials and opens the list of pending
 * deposits, DeposerDocument adds to it, and RenseignerGUIDDepot writes it to the rows and closes
 * it. After that, a new Initialisation is required before another deposit. The reading operations
 * stand outside this sequence and share only the service object, which is created at first use and
 * released by Liberation.
 */
#include "U_WebServiceEDI.h"

#include "EGestion.h"
#include "U_Cryptage.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Acces.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The partner account the program deposits under.
const QString UtilisateurPartenaire = QStringLiteral("ASPONE");
const QString MotDePassePartenaire = QStringLiteral("mElixDep0tEd");

const QString BaseCommunCompta = QStringLiteral("DB_C_COMPTA");

// Prepares a query on the shared accounting database without running it; the caller goes on with
// Open or ExecSQL.
std::unique_ptr<TZUBQuery> Requete(const QString& Sql, const QList<std::pair<QString, Variant>>& Valeurs)
{
    auto requete = ZUBBdd::CreerRequete(BaseCommunCompta, Sql, false);
    for (const auto& [nom, valeur] : Valeurs) {
        TParam& param = requete->ParamByName(nom);
        // Text is sent as a string and everything else as a whole number, so a date or a decimal
        // must not be passed as it is. RecupererReponse splits its dates into year, month and day
        // for this reason.
        param.DataType = valeur.Type() == varUString ? ftString : ftInteger;
        param.Value = valeur;
    }
    return requete;
}

// The transmission number an identifier carries: what follows its INFENT or BALANC prefix, a
// number written without leading zeros, as the transmissions kept it when they were whole numbers.
QString NumeroTransmission(const QString& Identifiant)
{
    static const QRegularExpression chiffres(QStringLiteral("^[0-9]+$"));
    // Both prefixes are six characters long: "INFENT000123" gives "000123", then "123" below. A
    // number containing a letter, as in "INFENT00A1", stays "00A1".
    QString numero = Identifiant.mid(6);
    if (chiffres.match(numero).hasMatch()) {
        // The last character is kept, so "000" becomes "0" and not an empty text.
        while (numero.size() > 1 && numero.startsWith(u'0'))
            numero.remove(0, 1);
    }
    return numero;
}

} // namespace

TWSASPOne::TWSASPOne() = default;
TWSASPOne::~TWSASPOne() = default;

// Returns null when the factory gives no service, and tries again at the next call. Callers test
// the result before they touch FService.
TZUBWSASPOne* TWSASPOne::Service()
{
    if (!FService)
        FService = InstancierDialogueUqaClient<TZUBWSASPOne>();
    return FService.get();
}

bool TWSASPOne::Initialisation()
{
    if (!Service())
        return false;
    QString utilisateur;
    QString motDePasse;
    // The dossier's own account comes first, and its database is queried only when a dossier is
    // open. The password is taken from the same place as the user, so that the two belong
    // together.
    if (DossierOuvert()) {
        auto parametre = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                              QStringLiteral("SELECT PAR_WS_ASPONE_UTIL, PAR_WS_ASPONE_MDP FROM PARAMETRE_COMPTA"), true);
        if (!parametre->IsEmpty() && !parametre->Fields(0).AsString().isEmpty()) {
            utilisateur = parametre->Fields(0).AsString();
            motDePasse = DecrypterMotDePasse(parametre->Fields(1).AsString(), CleCryptageMotDePasse);
        }
    }
    // Only the user decides: a dossier that has a user but an empty password keeps that pair and
    // does not fall back on the firm's.
    if (utilisateur.isEmpty()) {
        utilisateur = VarToStr(ModuleCommun().ChampCabinet(QStringLiteral("CAB_WS_ASPONE_UTIL")));
        motDePasse = DecrypterMotDePasse(VarToStr(ModuleCommun().ChampCabinet(QStringLiteral("CAB_WS_ASPONE_MDP"))),
                                         CleCryptageMotDePasse);
    }
    FService->ParametrerIdentifiants(UtilisateurPartenaire, MotDePassePartenaire, utilisateur, motDePasse);
    const bool accepte =
        FService->ParametrerCheminReception(VarToStr(ModuleCommun().ChampCabinet(QStringLiteral("CAB_ENVOIMAIL_RECEP"))));
    // The list is opened only once the reception folder is accepted. An accepted Initialisation
    // replaces an existing list, so deposits not yet written by RenseignerGUIDDepot would be
    // forgotten.
    if (accepte)
        FDepotsEnAttente = std::make_unique<QMap<QString, QStringList>>();
    return accepte;
}

bool TWSASPOne::DeposerDocument(const QString& NomEnvoi, TTeleProcedureWSAspOne TeleProcedure, QString& CheminFichier,
                                bool EnvoiReel, bool VoirConfirmation, bool AfficherMessage)
{
    // A deposit outside a sequence would have nowhere to record its transmissions.
    if (!FDepotsEnAttente || !FService)
        throw EGestion(QStringLiteral("Dépôt ASPOne impossible : le dépôt n'a pas été initialisé."));
    // The service answers with a text, and the deposit counts as made when it contains groups of
    // 8, 4, 4, 4 and 12 capitals or digits joined by hyphens. Any other answer is treated as a
    // refusal.
    static const QRegularExpression identifiant(
        QStringLiteral("[A-Z0-9]{8}-[A-Z0-9]{4}-[A-Z0-9]{4}-[A-Z0-9]{4}-[A-Z0-9]{12}"));
    bool depose = false;
    try {
        const QString reponse = FService->DeposerDocument(NomEnvoi, TeleProcedure, CheminFichier, EnvoiReel);
        // Set before the file is read for its identifiers: if that reading throws, the error is
        // reported but the deposit, already made at the portal, still counts as such.
        depose = identifiant.match(reponse).hasMatch();
        if (depose)
            FDepotsEnAttente->insert(reponse, LireIdentifiantsFichier(CheminFichier));
    } catch (const std::exception& e) {
        LancerException(e);
    }
    if (depose) {
        // In client access mode a TVA file stays where it is; in the other cases it is filed, and
        // CheminFichier then gives the caller its new place.
        if (!(ModuleCommun().ModeAccesClient() && TeleProcedure == TTeleProcedureWSAspOne::TVA))
            ArchiverFichier(CheminFichier, TeleProcedure);
        // Without the matching flag, MessageDepot keeps the text it had before the call.
        if (VoirConfirmation)
            MessageDepot = QStringLiteral("Le fichier est déposé auprès du portail ASPOne !");
    } else if (AfficherMessage)
        MessageDepot = FService->GetMessageErreur();
    return depose;
}

// Only the first line of the file is searched. The result decides which rows RenseignerGUIDDepot
// updates.
QStringList TWSASPOne::LireIdentifiantsFichier(const QString& Fichier)
{
    QFile fichier(Fichier);
    if (!fichier.open(QIODevice::ReadOnly))
        throw EGestion(QStringLiteral("Fichier \"%1\" illisible : %2").arg(Fichier, fichier.errorString()));
    // Latin-1 turns each byte into one character, so no byte can make the decoding fail.
    const QString premiere = QString::fromLatin1(fichier.readLine());
    QStringList identifiants;
    // Each pattern takes the prefix and the letters, digits and underscores after it:
    // "INFENT0012+X" gives "INFENT0012". The prefix must be in capitals, but two identifiers that
    // differ only in case further on are kept once, as first met.
    for (const char* motif : {"(INFENT[a-zA-Z0-9_]+)", "(BALANC[a-zA-Z0-9_]+)"}) {
        QRegularExpressionMatchIterator it = QRegularExpression(QLatin1String(motif)).globalMatch(premiere);
        while (it.hasNext()) {
            const QString trouve = it.next().captured(1);
            if (!identifiants.contains(trouve, Qt::CaseInsensitive))
                identifiants << trouve;
        }
    }
    identifiants.sort(Qt::CaseInsensitive);
    // The empty list is reported but still returned: the deposit goes ahead and no row receives
    // its identifier.
    if (identifiants.isEmpty())
        ZUBLog::Signaler(QStringLiteral("Le numéro INFENT permettant l'identification est introuvable dans le fichier"));
    return identifiants;
}

// An empty answer means that the type has no history folder; ArchiverFichier then keeps the file
// in its own folder, under a new name.
QString TWSASPOne::SousDossierHistorique(TTeleProcedureWSAspOne TeleProcedure)
{
    switch (TeleProcedure) {
    case TTeleProcedureWSAspOne::TDFC: return QStringLiteral("Historique/TDFC");
    case TTeleProcedureWSAspOne::TVA: return QStringLiteral("Historique/TVA");
    case TTeleProcedureWSAspOne::PAIEMENT: return QStringLiteral("Historique/PAYE");
    case TTeleProcedureWSAspOne::REQUETE: return QStringLiteral("Historique/REQUETE");
    case TTeleProcedureWSAspOne::PART: return QStringLiteral("Historique/PART");
    default: return QString();
    }
}

// A type without a case here is deposited as TDFC, so a new kind of declaration needs its own
// line, and one in SousDossierHistorique as well.
TTeleProcedureWSAspOne TWSASPOne::WSJDCTypeToASPOneType(TTypeGenerationEDI TypeEDI)
{
    switch (TypeEDI) {
    case TTypeGenerationEDI::tgeEDITVA: return TTeleProcedureWSAspOne::TVA;
    case TTypeGenerationEDI::tgeEDIPAYE: return TTeleProcedureWSAspOne::PAIEMENT;
    case TTypeGenerationEDI::tgeEDIREQUETE: return TTeleProcedureWSAspOne::REQUETE;
    case TTypeGenerationEDI::tgeEDIPART: return TTeleProcedureWSAspOne::PART;
    default: return TTeleProcedureWSAspOne::TDFC;
    }
}

void TWSASPOne::ArchiverFichier(QString& CheminFichier, TTeleProcedureWSAspOne TeleProcedure) const
{
    const QFileInfo source(CheminFichier);
    const QString sousDossier = SousDossierHistorique(TeleProcedure);
    const QString cible = sousDossier.isEmpty() ? source.absolutePath() : QDir(source.absolutePath()).filePath(sousDossier);
    if (!QDir().mkpath(cible))
        return;
    // The quotes in the format keep # and - as plain characters. A TVA file "a.edi" filed on 5
    // March 2024 at 14:07 becomes "Historique/TVA/#202403051407-a.edi". The stamp stops at the
    // minute, so a second file of the same name within that minute meets an existing target.
    const QString nouveau = QDir(cible).filePath(Maintenant().toString(QStringLiteral("'#'yyyyMMddHHmm'-'")) + source.fileName());
    // A file of that name already filed keeps both where they are.
    if (QFile::exists(nouveau) || !QFile::copy(CheminFichier, nouveau))
        return;
    // The original is removed only after a successful copy, so a failed copy leaves the file and
    // the caller's path as they were.
    QFile::remove(CheminFichier);
    CheminFichier = nouveau;
}

// Runs one update for each transmission of each pending deposit. "INFENT000123" reaches the rows
// whose GET_NUM is "123" or "INFENT000123".
void TWSASPOne::RenseignerGUIDDepot()
{
    if (!FDepotsEnAttente)
        return;
    for (auto depot = FDepotsEnAttente->cbegin(); depot != FDepotsEnAttente->cend(); ++depot)
        for (const QString& transmission : depot.value())
            // A row keyed by the whole identifier, or by the number it carries.
            Requete(QStringLiteral("UPDATE GEN_EDI_TDFC SET GET_GUID = :GUID, GET_TYPE_DEPOT = 'P', GET_PORTAIL = 'A' "
                                   "WHERE GET_NUM = :NUM OR GET_NUM = :IDENTIFIANT"),
                    {{QStringLiteral("GUID"), Variant(depot.key())},
                     {QStringLiteral("NUM"), Variant(NumeroTransmission(transmission))},
                     {QStringLiteral("IDENTIFIANT"), Variant(transmission)}})
                ->ExecSQL();
    // Closed only after all the updates. If one throws, the list remains and the method can be
    // called again, since rewriting the same values does no harm.
    FDepotsEnAttente.reset();
}

void TWSASPOne::RecupererReponse(const QDateTime& DateDebut, const QDateTime& DateFin)
{
    // The times of day are dropped; both days belong to the range.
    const QDate debut = DateDebut.date();
    const QDate fin = DateFin.date();
    auto declarations = Requete(QStringLiteral("SELECT GET_GUID FROM GEN_EDI_TDFC WHERE GET_TYPE_DECL = 'L' AND GET_DATE >= "
                                               "DATESERIAL(:A1, :M1, :J1) AND GET_DATE <= DATESERIAL(:A2, :M2, :J2) AND "
                                               "GET_FIC_MOTIF_ARS = ''"),
                                {{QStringLiteral("A1"), Variant(debut.year())}, {QStringLiteral("M1"), Variant(debut.month())},
                                 {QStringLiteral("J1"), Variant(debut.day())}, {QStringLiteral("A2"), Variant(fin.year())},
                                 {QStringLiteral("M2"), Variant(fin.month())}, {QStringLiteral("J2"), Variant(fin.day())}});
    declarations->Open();
    if (declarations->IsEmpty())
        return;
    // The service is asked for only when there are declarations to follow up.
    if (!Service())
        return;
    for (declarations->First(); !declarations->Eof(); declarations->Next())
        FService->RecupererCR(declarations->Fields(0).AsString(), true, true);
}

QStringList TWSASPOne::RecupererCR(const QString& DeclarationId, bool RecupACS, bool EnvoiReel)
{
    // Service() creates FService when needed, so the pointer is set once the test passes. An empty
    // list may therefore also mean that there is no service.
    return Service() ? FService->RecupererCR(DeclarationId, RecupACS, EnvoiReel) : QStringList();
}

QStringList TWSASPOne::RecupererDeclarationsId(const QString& DepositId, bool EnvoiReel)
{
    return Service() ? FService->RecupererDeclarationsID(DepositId, EnvoiReel) : QStringList();
}

TWSASPOneIdentDest TWSASPOne::RecupererIdentifiantDestinataire(const QString& DeclarationId)
{
    return Service() ? FService->RecupererIdentifiantDestinataire(DeclarationId) : TWSASPOneIdentDest();
}

// Frees the service but not the pending deposits: RenseignerGUIDDepot needs only the list and can
// still run afterwards.
void TWSASPOne::Liberation()
{
    FService.reset();
}

// Despite its name, it throws nothing itself: it writes three lines to the error report, and
// DeposerDocument carries on after it.
void TWSASPOne::LancerException(const std::exception& E) const
{
    ZUBLog::Signaler(QStringLiteral("Une erreur est survenue lors de l'appel aux API ASPOne"));
    ZUBLog::Signaler(QStringLiteral("Erreur interne : ") + MessageException(E));
    ZUBLog::Signaler(QStringLiteral("Erreur DLL COM ASPOne : ") + (FService ? FService->GetMessageErreurComplet() : QString()));
}
