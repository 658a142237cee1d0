// The documents of a dossier folder kept in step with the server, and the measure of the
// transmission times.
#include "U_ZUBMoteurWebService.h"

#include "CorpsJSON.h"
#include "SysUtils.h"
#include "TStringList.h"
#include "U_Cryptage.h"
#include "U_WebPostService.h"
#include "ZubMessageDlg.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Takes whichever separator comes last, so both path styles work. For "C:\D\a.pdf" the last
// backslash is at index 4 and mid(5) gives "a.pdf". With no separator both searches return -1, and
// mid(0) keeps the whole text; a path ending in a separator gives an empty name.
QString NomSansDossier(const QString& Chemin)
{
    return Chemin.mid(std::max(Chemin.lastIndexOf(u'\\'), Chemin.lastIndexOf(u'/')) + 1);
}

// Text that is not valid JSON, or whose root is not an object, gives an empty object instead of an
// error, so callers then read each key as an empty array or an empty string.
QJsonObject LireObjetFichiers(const QString& Texte)
{
    return QJsonDocument::fromJson(Texte.toUtf8()).object();
}

// The separator follows each element, the last included: ["a","b"] gives "a;b;" and an empty array
// gives an empty text.
QString ElementsSuivisDePointVirgule(const QJsonArray& Tableau)
{
    QString texte;
    for (const QJsonValue& valeur : Tableau)
        texte += valeur.toString() + u';';
    return texte;
}

} // namespace

// Keeps only the last folder name and ends it with a backslash: "C:\Docs\X" and "C:\Docs\X\" both
// give "X\". Only backslashes split the path, and an empty path gives "\" alone.
QString TZUBMoteurWebService::RepertoireDossier(const QString& Rep)
{
    QStringList parties = Rep.split(u'\\', Qt::SkipEmptyParts);
    return (parties.isEmpty() ? QString() : parties.last()) + u'\\';
}

// Combines two measures: the elapsed time seen from here and the number the server answers. It
// needs an open connection and does not open one itself.
TTempsTransmission TZUBMoteurWebService::RecupererTempsTransmission(const QString& Requete)
{
    // Taken before the check: a re-opening by the sender thread ends before this post starts.
    std::lock_guard verrou(SCPoster);
    if (!Connecte())
        throw TZUBDALException(QStringLiteral("La base de données n'est pas connectée !"));
    const QString corps = TCorpsJSON()
                              .Texte("Ric", QStringLiteral("false"))
                              .Texte("Rq", Chiffrer(Requete))
                              .Texte("Tb", QString())
                              .Texte("Db", NomBaseDeDonneesEncrypte)
                              .Texte("Dbr", Dbr())
                              .Ecrire();
    TTempsTransmission temps;
    QElapsedTimer chrono;
    // Started once the body is built, so encrypting the request is not counted.
    chrono.start();
    const TReponsePost reponse = PosterDirect(*FWebPostSynchrone, QStringLiteral("RecupererTempsTransmission"), corps);
    // Milliseconds for the whole call, from sending the body to having the answer.
    temps.TpsClientVersServeur = static_cast<int>(chrono.elapsed());
    int serveur = 0;
    // Only an answer that reads as an integer counts as a measure; anything else falls through to
    // the errors below.
    if (!reponse.Erreur && TryStrToInt(Trim(reponse.Resultat), serveur)) {
        temps.TpsServeurVersService = serveur;
        return temps;
    }
    // An answer that quotes the operation's name is taken to mean that the service does not offer
    // it.
    if (reponse.Resultat.contains(QStringLiteral("RecupererTempsTransmission")))
        throw TZUBDALException(QStringLiteral("Fonctionnalité non disponible ! La version 1.0.0.11 du service Windows pour "
                                             "Bizvane Web est necessaire.\r\nSi le problème persiste, contactez votre "
                                             "cabinet comptable."));
    throw TZUBDALException(QStringLiteral("Une erreur est survenue lors de la récupération du temps de traitement du serveur : %1")
                               .arg(reponse.Resultat));
}

// Sends the name, hash and size of each local file, then splits the answer in two: "Far" is
// returned and "Fnt" goes to FichNonTrouves, both as lists with a semicolon after each name. When
// the post fails it throws before touching FichNonTrouves.
QString TZUBMoteurWebService::ObtenirFichiersModifies(const QString& Rep, const TStringList& SLHash,
                                                      const TStringList& SLTaille, const QStringList& ExtensionsARecuperer,
                                                      QString& FichNonTrouves)
{
    OuvrirSiDeconnecte();
    QJsonArray fichiers;
    for (int i = 0; i < SLHash.Count(); ++i) {
        const QString chemin = SLHash.Names(i);
        // The hash is read by index but the size is looked up by full path, so the two lists need
        // not be in the same order, though they must use the same path text as key. Only the bare
        // file name is sent.
        fichiers.append(QJsonObject{{QStringLiteral("Nm"), Chiffrer(NomSansDossier(chemin))},
                                    {QStringLiteral("Hs"), SLHash.ValueFromIndex(i)},
                                    {QStringLiteral("Tl"), SLTaille.Values(chemin)}});
    }
    QString extensions;
    for (const QString& extension : ExtensionsARecuperer)
        extensions += extension + u';';
    const QString listeFichiers = QString::fromUtf8(QJsonDocument(fichiers).toJson(QJsonDocument::Compact));
    const QString corps = TCorpsJSON()
                              .Texte("Db", NomBaseDeDonneesEncrypte)
                              .Texte("Ds", Chiffrer(RepertoireDossier(Rep)))
                              .Texte("As", Chiffrer(extensions))
                              .Json("If", listeFichiers)
                              .Ecrire();
    const TReponsePost reponse = PosterDirect(*FWebPostSynchrone, QStringLiteral("SynchroOuvertureDossier"), corps);
    if (reponse.Erreur)
        throw TZUBDALException(QStringLiteral("Impossible d'établir la synchronisation des fichiers avec le serveur !"));
    const QJsonObject objet = LireObjetFichiers(reponse.Resultat);
    FichNonTrouves = ElementsSuivisDePointVirgule(objet.value(QStringLiteral("Fnt")).toArray());
    return ElementsSuivisDePointVirgule(objet.value(QStringLiteral("Far")).toArray());
}

// No value means the service reported an error, and the user has already been warned here. An
// answer without "Ct" still gives a value, an empty string, so callers must tell the two apart.
std::optional<QString> TZUBMoteurWebService::RecevoirFichier(const QString& Fichier)
{
    // Taken before the check: a re-opening by the sender thread ends before this post starts.
    std::lock_guard verrou(SCPoster);
    if (!Connecte())
        throw TZUBDALException(QStringLiteral("La base de données n'est pas connectée !"));
    const QString corps = TCorpsJSON()
                              .Texte("Db", NomBaseDeDonneesEncrypte)
                              .Texte("Nm", Chiffrer(Fichier))
                              .Texte("Ct", QString())
                              .Ecrire();
    const TReponsePost reponse = PosterDirect(*FWebPostSynchrone, QStringLiteral("SynchroRecuperationFichier"), corps);
    if (reponse.Erreur) {
        ZubMessageDlg::Afficher(QStringLiteral("Fichier \"%1\" n'a pas pu être synchronisé !").arg(NomSansDossier(Fichier)),
                                mtWarning, {mbOK});
        return std::nullopt;
    }
    // The content is handed over as the text received; no decoding is done here.
    return LireObjetFichiers(reponse.Resultat).value(QStringLiteral("Ct")).toString();
}

// One post carries both the names to delete and at most one file to store, for the folder named by
// the last part of Rep.
void TZUBMoteurWebService::EnvoyerFichiers(const QString& Rep, const QString& FichiersASupprimer, const QString& NomFichier,
                                           const QByteArray& ContenuFichier)
{
    // Taken before the check: a re-opening by the sender thread ends before this post starts.
    std::lock_guard verrou(SCPoster);
    if (!Connecte())
        throw TZUBDALException(QStringLiteral("La base de données n'est pas connectée !"));
    QString fichierEnvoye;
    // The name alone decides whether a file goes with the post: an empty content under a given
    // name is still sent.
    if (!NomFichier.isEmpty())
        fichierEnvoye = TCorpsJSON()
                            .Texte("Db", NomBaseDeDonneesEncrypte)
                            .Texte("Nm", Chiffrer(NomFichier))
                            .Texte("Ct", CryptageAES::Base64_Encode(ContenuFichier))
                            .Ecrire();
    QJsonArray aSupprimer;
    // Empty parts are skipped, so a list ending in a semicolon works: "a;b;" gives two names. An
    // empty list sends an empty array.
    for (const QString& nom : FichiersASupprimer.split(u';', Qt::SkipEmptyParts))
        aSupprimer.append(Chiffrer(nom));
    const QString corps = TCorpsJSON()
                              .Texte("Db", NomBaseDeDonneesEncrypte)
                              .Texte("Ds", Chiffrer(RepertoireDossier(Rep)))
                              .Json("Fs", QString::fromUtf8(QJsonDocument(aSupprimer).toJson(QJsonDocument::Compact)))
                              .Json("Cf", fichierEnvoye.isEmpty() ? QStringLiteral("{}") : fichierEnvoye)
                              .Ecrire();
    const TReponsePost reponse = PosterDirect(*FWebPostSynchrone, QStringLiteral("SynchroFermetureDossier"), corps);
    // The status code and text are read from the channel while SCPoster is still held, so they are
    // taken before the lock is released. Unlike the connection check above, this failure is raised
    // as EWebPostService.
    if (reponse.Erreur)
        throw EWebPostService(QStringLiteral("Une erreur s'est produite lors de l'envoi au serveur !\r\n%1: %2 !\r\n%3")
                                  .arg(FWebPostSynchrone->StatusCode(), FWebPostSynchrone->StatusTexte(), reponse.Resultat));
}
