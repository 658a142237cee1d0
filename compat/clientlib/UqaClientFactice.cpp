// The scriptable stand-in of the client platform's library.
#include "UqaClientFactice.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace {

// A connection works on its own copy of the server list taken at construction, so servers added to
// the library later stay unknown to it and it does not depend on the library staying alive.
class TConnexionFactice : public TIConnexion {
public:
    explicit TConnexionFactice(const QList<TServeurUqaFactice>& Serveurs) : FServeurs(Serveurs) {}

    bool ConnectMaintenance(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse) override
    {
        // The previous login is forgotten first: after a failed attempt IsMariaDb answers false
        // instead of describing the earlier server.
        FConnecte = nullptr;
        // The first entry whose address matches decides the outcome. If two entries share an
        // address and the first refuses the credentials, the second is not tried.
        for (const TServeurUqaFactice& serveur : FServeurs) {
            if (serveur.Adresse.compare(Adresse, Qt::CaseInsensitive) != 0)
                continue;
            if (serveur.Utilisateur != Utilisateur || serveur.MotDePasse != MotDePasse) {
                FErreur = QStringLiteral("Accès refusé pour l'utilisateur \"%1\" sur le serveur \"%2\".")
                              .arg(Utilisateur, Adresse);
                return false;
            }
            // This points into FServeurs. The list is const, so its elements stay in place for as
            // long as the connection lives.
            FConnecte = &serveur;
            FErreur.clear();
            return true;
        }
        // Reached only when no address matched, which includes an empty server list.
        FErreur = QStringLiteral("Le serveur \"%1\" est injoignable.").arg(Adresse);
        return false;
    }

    bool IsMariaDb() const override { return FConnecte && FConnecte->MariaDb; }
    QString GetMessageErreurComplet() const override { return FErreur; }

private:
    const QList<TServeurUqaFactice> FServeurs;
    const TServeurUqaFactice* FConnecte = nullptr;
    QString FErreur;
};

// Callers rely on this never returning: they carry on after the call without a return of their
// own.
[[noreturn]] void ScenarioIncorrect(const QString& Fichier, const QString& Raison)
{
    throw std::runtime_error(
        QStringLiteral("Scénario de la plateforme client \"%1\" incorrect : %2").arg(Fichier, Raison).toStdString());
}

TServeurUqaFactice LireServeur(const QString& Fichier, const QJsonValue& Valeur, int Numero)
{
    // A value that is not a JSON object becomes an empty object here, so a bare number in the
    // array is reported as a missing "adresse".
    const QJsonObject objet = Valeur.toObject();
    const QString champs[] = {QStringLiteral("adresse"), QStringLiteral("utilisateur"), QStringLiteral("motDePasse")};
    for (const QString& champ : champs) {
        // Only the type is checked, so an empty string is accepted.
        if (!objet.value(champ).isString())
            ScenarioIncorrect(Fichier, QStringLiteral("serveur %1, champ \"%2\" manquant ou non textuel").arg(Numero).arg(champ));
    }
    TServeurUqaFactice serveur;
    serveur.Adresse = objet.value(champs[0]).toString();
    serveur.Utilisateur = objet.value(champs[1]).toString();
    serveur.MotDePasse = objet.value(champs[2]).toString();
    // An absent or non-boolean "mariadb" counts as true, like the default of the structure.
    serveur.MariaDb = objet.value(QStringLiteral("mariadb")).toBool(true);
    return serveur;
}

} // namespace

std::unique_ptr<TBibliothequeUqaClientFactice> TBibliothequeUqaClientFactice::ChargerScenario(const QString& Fichier)
{
    QFile fichier(Fichier);
    if (!fichier.open(QIODevice::ReadOnly))
        ScenarioIncorrect(Fichier, fichier.errorString());
    QJsonParseError erreur;
    const QJsonDocument document = QJsonDocument::fromJson(fichier.readAll(), &erreur);
    // A JSON array also parses without error, hence the separate check that the root is an object.
    if (erreur.error != QJsonParseError::NoError || !document.isObject())
        ScenarioIncorrect(Fichier, erreur.error != QJsonParseError::NoError
                                       ? QStringLiteral("%1 (position %2)").arg(erreur.errorString()).arg(erreur.offset)
                                       : QStringLiteral("un objet JSON est attendu"));
    const QJsonObject racine = document.object();
    auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
    bibliotheque->SetJoignable(racine.value(QStringLiteral("joignable")).toBool(true));
    // A missing "serveurs", or one that is not an array, gives an empty array: the scenario loads,
    // and each login then reports an unreachable server.
    const QJsonArray serveurs = racine.value(QStringLiteral("serveurs")).toArray();
    for (int i = 0; i < serveurs.size(); ++i)
        bibliotheque->AjouterServeur(LireServeur(Fichier, serveurs.at(i), i + 1));
    return bibliotheque;
}

std::unique_ptr<TIConnexion> TBibliothequeUqaClientFactice::CreerConnexion()
{
    // A refused creation returns before the counter, so NbConnexionsCreees counts only connections
    // really handed out.
    if (!FJoignable)
        return nullptr;
    ++FNbConnexionsCreees;
    return std::make_unique<TConnexionFactice>(FServeurs);
}
