#include "U_WebPostService_Client.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringDecoder>

#include <curl/curl.h>

namespace {

// libcurl's process-wide start, once, before the first handle.
bool DemarrerCurl()
{
    static const bool demarre = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return demarre;
}

struct LibererListe {
    void operator()(curl_slist* liste) const { curl_slist_free_all(liste); }
};
struct LibererMime {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

// What the callbacks of one request share.
struct TTransfert {
    TReponseHTTP* Reponse = nullptr;
    QIODevice* Telechargement = nullptr;
    bool EchecEcriture = false;
    int TimeOut = 0;
    QElapsedTimer DepuisActivite;
    curl_off_t DernierRecu = -1;
    curl_off_t DernierEnvoye = -1;
    bool DelaiDepasse = false;
    // A connection was ready to carry the request. The library sends it again on a new connection
    // when a kept one died unanswered, so a later refused connection does not mean none left.
    bool RequeteEngagee = false;
    bool RenvoiAutomatique = true;
    bool RenvoiRefuse = false;
};

size_t SurDonnees(char* Donnees, size_t Taille, size_t Nombre, void* Etat)
{
    auto* t = static_cast<TTransfert*>(Etat);
    const qint64 octets = static_cast<qint64>(Taille * Nombre);
    if (!t->Telechargement) {
        t->Reponse->Corps.append(Donnees, octets);
        return octets;
    }
    if (t->Telechargement->write(Donnees, octets) != octets) {
        t->EchecEcriture = true;
        return 0;
    }
    return octets;
}

size_t SurEnTete(char* Donnees, size_t Taille, size_t Nombre, void* Etat)
{
    auto* t = static_cast<TTransfert*>(Etat);
    const size_t octets = Taille * Nombre;
    // Header bytes are ASCII by rule; a server writing UTF-8 is read as such.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QByteArrayView brut(Donnees, static_cast<qsizetype>(octets));
    QString ligne = utf8.decode(brut);
    if (utf8.hasError())
        ligne = QString::fromLatin1(brut);
    ligne = ligne.trimmed();
    // A new status line starts a new answer (after "100 Continue").
    if (ligne.startsWith(QLatin1String("HTTP/"))) {
        t->Reponse->LigneStatut = ligne;
        t->Reponse->EnTetes.clear();
    } else if (!ligne.isEmpty()) {
        t->Reponse->EnTetes.append(ligne);
    }
    return octets;
}

// The read time-out: no byte moving either way for TimeOut milliseconds.
int SurProgression(void* Etat, curl_off_t, curl_off_t Recu, curl_off_t, curl_off_t Envoye)
{
    auto* t = static_cast<TTransfert*>(Etat);
    if (Recu != t->DernierRecu || Envoye != t->DernierEnvoye) {
        t->DernierRecu = Recu;
        t->DernierEnvoye = Envoye;
        t->DepuisActivite.restart();
        return 0;
    }
    if (t->TimeOut > 0 && t->DepuisActivite.elapsed() > t->TimeOut) {
        t->DelaiDepasse = true;
        return 1;
    }
    return 0;
}

// Called on each connection made or reused, just before the request is written to it. A second call
// is the library sending again a request written on a kept connection that died unanswered.
int AvantRequete(void* Etat, char*, char*, int, int)
{
    auto* t = static_cast<TTransfert*>(Etat);
    if (t->RequeteEngagee && !t->RenvoiAutomatique) {
        t->RenvoiRefuse = true;
        return CURL_PREREQFUNC_ABORT;
    }
    t->RequeteEngagee = true;
    return CURL_PREREQFUNC_OK;
}

// The server's certificate and host name are always checked. The authorities
// are the system's, or those of the PEM file MELIX_CERTIFICATS_AC names, for a
// firm whose server holds a certificate of its own authority.
bool ConfigurerVerificationTLS(CURL* Curl, QString& Erreur)
{
    curl_easy_setopt(Curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(Curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QString fichierAC = qEnvironmentVariable(VariableCertificatsAC);
    if (fichierAC.isEmpty())
        return true;
    const QFileInfo info(fichierAC);
    if (!info.isFile() || !info.isReadable()) {
        Erreur = QStringLiteral("Fichier des autorités de certification \"%1\" (variable %2) introuvable ou illisible")
                     .arg(fichierAC, QLatin1String(VariableCertificatsAC));
        return false;
    }
    const QByteArray chemin = QFile::encodeName(fichierAC);
    curl_easy_setopt(Curl, CURLOPT_CAINFO, chemin.constData());
    return true;
}

// A refused certificate is told in French; libcurl's own words follow.
QString MessageEchec(CURLcode Resultat, const char* Detail)
{
    const QString detail = Detail[0] ? QString::fromUtf8(Detail) : QString::fromUtf8(curl_easy_strerror(Resultat));
    switch (Resultat) {
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("Certificat du serveur refusé, la connexion sécurisée n'est pas établie : %1").arg(detail);
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Autorités de certification illisibles : %1").arg(detail);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Échec de la connexion sécurisée : %1").arg(detail);
    default:
        return detail;
    }
}

// The failures met before the request is written to the connection. Only the connection's time-out
// is set (the read's own is SurProgression's), so a time-out of the library is the connection's.
// They tell a request that never left only when no connection was ready to carry it (RequeteEngagee).
bool EchecAvantEnvoi(CURLcode Resultat)
{
    switch (Resultat) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return true;
    default:
        return false;
    }
}

} // namespace

struct TClientHTTP::TPoignee {
    CURL* Curl = nullptr;
    char Erreur[CURL_ERROR_SIZE] = {};
    ~TPoignee()
    {
        if (Curl)
            curl_easy_cleanup(Curl);
    }
};

QString TReponseHTTP::EnTete(const QString& Nom) const
{
    for (const QString& ligne : EnTetes) {
        const qsizetype deuxPoints = ligne.indexOf(QLatin1Char(':'));
        if (deuxPoints > 0 && ligne.left(deuxPoints).trimmed().compare(Nom, Qt::CaseInsensitive) == 0)
            return ligne.mid(deuxPoints + 1).trimmed();
    }
    return {};
}

TClientHTTP::TClientHTTP(bool Persistante)
    : FPersistante(Persistante)
    , FPoignee(std::make_unique<TPoignee>())
{
    if (DemarrerCurl())
        FPoignee->Curl = curl_easy_init();
}

TClientHTTP::~TClientHTTP() = default;

bool TClientHTTP::Envoyer(const TRequeteHTTP& Requete, TReponseHTTP& Reponse, QString& Erreur)
{
    CURL* curl = FPoignee->Curl;
    if (!curl) {
        Erreur = QStringLiteral("Initialisation du client HTTP impossible");
        Reponse.NonEmise = true;
        return false;
    }
    // A reset keeps the open connections; every option is set again below.
    curl_easy_reset(curl);
    Reponse = TReponseHTTP();
    FPoignee->Erreur[0] = '\0';
    TTransfert transfert;
    transfert.Reponse = &Reponse;
    transfert.Telechargement = Requete.Telechargement;
    transfert.TimeOut = Requete.TimeOut;
    transfert.RenvoiAutomatique = Requete.RenvoiAutomatique;
    transfert.DepuisActivite.start();

    const QByteArray url = Requete.Url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, FPoignee->Erreur);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!ConfigurerVerificationTLS(curl, Erreur)) {
        Reponse.NonEmise = true;
        return false;
    }
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, FPersistante ? 0L : 1L);
    if (Requete.TimeOutConnexion && Requete.TimeOut > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Requete.TimeOut));
    const QByteArray agent = Requete.Agent.toUtf8();
    if (!agent.isEmpty())
        curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());

    std::unique_ptr<curl_slist, LibererListe> entetes;
    for (const auto& [nom, valeur] : Requete.EnTetes) {
        const QByteArray ligne = (nom + QLatin1Char(':') + (valeur.isEmpty() ? QString() : QLatin1Char(' ') + valeur)).toUtf8();
        entetes.reset(curl_slist_append(entetes.release(), ligne.constData()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, entetes.get());

    std::unique_ptr<curl_mime, LibererMime> mime;
    const QByteArray cheminFichier = QFile::encodeName(Requete.FichierLocal);
    const QByteArray nomFichier = QFileInfo(Requete.FichierLocal).fileName().toUtf8();
    if (Requete.Multipart) {
        mime.reset(curl_mime_init(curl));
        for (const auto& [nom, valeur] : Requete.Champs) {
            curl_mimepart* partie = curl_mime_addpart(mime.get());
            curl_mime_name(partie, nom.constData());
            curl_mime_data(partie, valeur.constData(), static_cast<size_t>(valeur.size()));
        }
        curl_mimepart* partie = curl_mime_addpart(mime.get());
        curl_mime_name(partie, "file");
        curl_mime_filedata(partie, cheminFichier.constData());
        curl_mime_filename(partie, nomFichier.constData());
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());
    } else if (Requete.Methode == QLatin1String("GET") || Requete.Methode == QLatin1String("DELETE")) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Requete.Corps.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, Requete.Corps.constData());
    }
    const QByteArray methode = Requete.Methode.toLatin1();
    if (methode != "GET" && methode != "POST")
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, methode.constData());

    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, SurDonnees);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfert);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, SurEnTete);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfert);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, SurProgression);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfert);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, AvantRequete);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &transfert);

    const CURLcode resultat = curl_easy_perform(curl);
    if (resultat == CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        Reponse.Code = static_cast<int>(code);
        return true;
    }
    Reponse.NonEmise = EchecAvantEnvoi(resultat) && !transfert.RequeteEngagee && !transfert.DelaiDepasse;
    if (transfert.DelaiDepasse)
        Erreur = QStringLiteral("Délai de lecture dépassé (%1 ms)").arg(Requete.TimeOut);
    else if (transfert.RenvoiRefuse)
        Erreur = QStringLiteral("Connexion au serveur perdue sans réponse après l'envoi de la requête : elle n'est pas renvoyée");
    else if (transfert.EchecEcriture)
        Erreur = QStringLiteral("Écriture de la réponse impossible : %1").arg(Requete.Telechargement->errorString());
    else
        Erreur = MessageEchec(resultat, FPoignee->Erreur);
    return false;
}
