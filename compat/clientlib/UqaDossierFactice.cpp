// The dossiers of the scriptable stand-in: platform dossier objects read from the scenario, the
// dossier service, and the journal of what the program asked of them.
#include "UqaClientFactice.h"

#include <QJsonArray>
#include <QJsonValue>

#include <stdexcept>

namespace {

// The code goes through QVariant, so a JSON number 7 and the text "7" both give "Dossier(7)"; a
// missing code gives "Dossier()". The code is read at each call, so a label follows a code that
// has been rewritten.
QString Libelle(const TDossierPlateformeFactice& Donnees)
{
    return QStringLiteral("Dossier(%1)").arg(Donnees.Proprietes.value(QStringLiteral("code")).toVariant().toString());
}

// An object of the platform read from a JSON object; reads of unknown properties give the
// platform's empty values.
template <class Base>
class TObjetJson : public Base {
public:
    // The object keeps its own copy of the properties, so a later write to the dossier it was read
    // from doesn't show here.
    explicit TObjetJson(QJsonObject Proprietes) : FProprietes(std::move(Proprietes)) {}

protected:
    QString LireTexte(const QString& Propriete) const override
    {
        // QJsonValue::toString would give an empty text for a number or a boolean; the detour by
        // QVariant turns 12 into "12".
        return FProprietes.value(Propriete).toVariant().toString();
    }
    // Only a JSON boolean can read as true: the text "true" and the number 1 both give false.
    bool LireBooleen(const QString& Propriete) const override { return FProprietes.value(Propriete).toBool(); }
    qint64 LireEntier(const QString& Propriete) const override
    {
        // A number written as text is accepted, so "42" reads as 42; a text that isn't a number
        // gives 0.
        return FProprietes.value(Propriete).toVariant().toLongLong();
    }
    double LireReel(const QString& Propriete) const override { return FProprietes.value(Propriete).toDouble(); }

private:
    const QJsonObject FProprietes;
};

// A handle on dossier data that it shares with the platform: several handles may hold the same
// FDonnees, and a write or a MajSynchro through one is seen by the others. Calls that change or
// test the dossier's state are journaled, plain property reads are not.
class TDossierFactice : public Dossier {
public:
    TDossierFactice(std::shared_ptr<TPlateformeFactice> Plateforme, std::shared_ptr<TDossierPlateformeFactice> Donnees)
        : FPlateforme(std::move(Plateforme)), FDonnees(std::move(Donnees))
    {
    }
    // The body runs before the members are destroyed, so the journal and the label are still
    // usable here. Each handle leaves its own line, even when several share one dossier.
    ~TDossierFactice() override { Journaliser(QStringLiteral("libéré %1").arg(Libelle(*FDonnees))); }

    std::unique_ptr<Societe> societe() const override
    {
        return Objet<Societe>(QStringLiteral("societe"));
    }
    std::unique_ptr<Exercice> exerciceCourant() const override
    {
        return Objet<Exercice>(QStringLiteral("exerciceCourant"));
    }
    std::unique_ptr<Dossier> DossierLie(const QString& Propriete) const override
    {
        // The property holds the linked dossier's code as JSON text; a missing property or a
        // number reads as empty and ends in nullptr, as does a code that no dossier carries. Each
        // successful call makes a new handle.
        const QString code = FDonnees->Proprietes.value(Propriete).toString();
        auto lie = code.isEmpty() ? nullptr : FPlateforme->ChercherDossier(QStringLiteral("code"), code);
        return lie ? CreerDossierFactice(FPlateforme, lie) : nullptr;
    }
    int nbBanques() const override
    {
        return static_cast<int>(FDonnees->Proprietes.value(QStringLiteral("banques")).toArray().size());
    }
    std::unique_ptr<Banque> banque(int Position) const override
    {
        // Journaled before the range check, so a refused position leaves its line too.
        Journaliser(QStringLiteral("%1.banque(%2)").arg(Libelle(*FDonnees), QString::number(Position)));
        const QJsonArray banques = FDonnees->Proprietes.value(QStringLiteral("banques")).toArray();
        // Positions start at 0: with two banks, 0 and 1 are accepted, and 2 raises "Banque 2
        // inexistante".
        if (Position < 0 || Position >= banques.size())
            throw std::runtime_error(QStringLiteral("Banque %1 inexistante").arg(Position).toStdString());
        return std::make_unique<TObjetJson<Banque>>(banques.at(Position).toObject());
    }
    bool isSynchroNecessaire(int Production) const override
    {
        Journaliser(QStringLiteral("%1.isSynchroNecessaire(%2)").arg(Libelle(*FDonnees), QString::number(Production)));
        return FDonnees->SynchroNecessaire.contains(Production);
    }
    void MajSynchro(int Production) override
    {
        Journaliser(QStringLiteral("%1.MajSynchro(%2)").arg(Libelle(*FDonnees), QString::number(Production)));
        // Removes repeated entries as well, so isSynchroNecessaire answers false for this
        // production afterwards. Only the list changes; the "synchroNecessaire" property it was
        // filled from stays as read.
        FDonnees->SynchroNecessaire.removeAll(Production);
    }

protected:
    QString LireTexte(const QString& Propriete) const override
    {
        return FDonnees->Proprietes.value(Propriete).toVariant().toString();
    }
    bool LireBooleen(const QString& Propriete) const override { return FDonnees->Proprietes.value(Propriete).toBool(); }
    qint64 LireEntier(const QString& Propriete) const override
    {
        return FDonnees->Proprietes.value(Propriete).toVariant().toLongLong();
    }
    double LireReel(const QString& Propriete) const override { return FDonnees->Proprietes.value(Propriete).toDouble(); }
    void EcrireTexte(const QString& Propriete, const QString& Valeur) override
    {
        // Journaled before the write: when the property is "code", the line carries the old code.
        // The three texts go in one arg call, so a "%1" inside the value is kept as it is.
        Journaliser(QStringLiteral("%1.%2 := %3").arg(Libelle(*FDonnees), Propriete, Valeur));
        FDonnees->Proprietes.insert(Propriete, Valeur);
    }

private:
    template <class T>
    std::unique_ptr<T> Objet(const QString& Propriete) const
    {
        const QJsonValue valeur = FDonnees->Proprietes.value(Propriete);
        // A missing property, a JSON null or any other value that isn't an object gives nullptr
        // rather than an object with empty values.
        return valeur.isObject() ? std::make_unique<TObjetJson<T>>(valeur.toObject()) : nullptr;
    }
    void Journaliser(const QString& Ligne) const { FPlateforme->Journal << Ligne; }

    const std::shared_ptr<TPlateformeFactice> FPlateforme;
    const std::shared_ptr<TDossierPlateformeFactice> FDonnees;
};

class TDossierClientFactice : public TDossierClient {
public:
    explicit TDossierClientFactice(std::shared_ptr<TPlateformeFactice> Plateforme) : FPlateforme(std::move(Plateforme)) {}

    bool Connecter() override { return Reussir(QStringLiteral("Connect"), QStringLiteral("ZUBDossierClient.Connect")); }
    bool CreerModificationDossier(Dossier& DossierModifie) override
    {
        return Reussir(QStringLiteral("creatModifDossier"),
                       QStringLiteral("ZUBDossierClient.creatModifDossier(%1)").arg(DossierModifie.code()));
    }
    QString GetMessageErreur() const override { return FErreur.Court; }
    QString GetMessageErreurComplet() const override { return FErreur.Complet; }
    bool DefinirFichierTrace(const QString& Fichier, bool Reinitialiser) override
    {
        return DefinirTraceFactice(*FPlateforme, NomClasse, Fichier, Reinitialiser);
    }

private:
    // Membre is the key looked up among the scripted failures, Ligne the text journaled whether
    // the call succeeds or not. FErreur is replaced each time, so a success clears the texts of
    // the previous failure. Looking up a failure doesn't use it up: the member keeps failing while
    // its entry remains.
    bool Reussir(const QString& Membre, const QString& Ligne)
    {
        FPlateforme->Journal << Ligne;
        const TEchecFactice* echec = FPlateforme->Echec(Membre);
        FErreur = echec ? *echec : TEchecFactice{};
        return !echec;
    }

    const std::shared_ptr<TPlateformeFactice> FPlateforme;
    TEchecFactice FErreur;
};

} // namespace

bool DefinirTraceFactice(TPlateformeFactice& Plateforme, const char* Classe, const QString& Fichier, bool Reinitialiser)
{
    Plateforme.Journal << QStringLiteral("%1.setLog(%2, %3)")
                              .arg(QLatin1String(Classe), Fichier, Reinitialiser ? QStringLiteral("true") : QStringLiteral("false"));
    // Only the answer reports the failure; the caller's error texts are left as they were.
    return !Plateforme.Echec(QStringLiteral("setLog"));
}

std::shared_ptr<TDossierPlateformeFactice> TPlateformeFactice::ChercherDossier(const QString& Propriete,
                                                                              const QString& Valeur) const
{
    // The first match in list order wins. Values are compared as text, so a number 12 matches
    // "12". An empty Valeur matches nothing; otherwise it would find the first dossier lacking the
    // property.
    for (const auto& dossier : Dossiers)
        if (!Valeur.isEmpty() && dossier->Proprietes.value(Propriete).toVariant().toString() == Valeur)
            return dossier;
    return nullptr;
}

const TEchecFactice* TPlateformeFactice::Echec(const QString& Membre) const
{
    const auto trouve = Echecs.constFind(Membre);
    // The pointer leads into Echecs itself, so callers copy the texts instead of keeping it across
    // a change to the map. nullptr means that no failure is scripted.
    return trouve == Echecs.constEnd() ? nullptr : &*trouve;
}

std::unique_ptr<Dossier> CreerDossierFactice(std::shared_ptr<TPlateformeFactice> Plateforme,
                                             std::shared_ptr<TDossierPlateformeFactice> Donnees)
{
    return std::make_unique<TDossierFactice>(std::move(Plateforme), std::move(Donnees));
}

std::unique_ptr<Societe> CreerSocieteFactice(const QJsonValue& Proprietes)
{
    return Proprietes.isObject() ? std::make_unique<TObjetJson<Societe>>(Proprietes.toObject()) : nullptr;
}

std::unique_ptr<TDossierClient> CreerDossierClientFactice(std::shared_ptr<TPlateformeFactice> Plateforme)
{
    return std::make_unique<TDossierClientFactice>(std::move(Plateforme));
}

// Each section is optional, since a missing one reads as an empty array or object. Entries are
// added to what Plateforme already holds, so reading a second scenario into it accumulates
// dossiers, while ReceptionRefusee takes the latest value.
void LireDossiersFactices(const QJsonObject& Racine, TPlateformeFactice& Plateforme)
{
    for (const QJsonValue& valeur : Racine.value(QStringLiteral("dossiers")).toArray()) {
        auto dossier = std::make_shared<TDossierPlateformeFactice>();
        // An entry that isn't an object still adds a dossier, with no properties.
        dossier->Proprietes = valeur.toObject();
        for (const QJsonValue& produit : dossier->Proprietes.value(QStringLiteral("synchroNecessaire")).toArray())
            dossier->SynchroNecessaire << produit.toInt();
        Plateforme.Dossiers << dossier;
    }
    const QJsonObject ged = Racine.value(QStringLiteral("ged")).toObject();
    // Codes must be JSON texts here: a number would be added as an empty text.
    for (const QJsonValue& code : ged.value(QStringLiteral("dossiers")).toArray())
        Plateforme.DossiersGed << code.toString();
    const QJsonObject exercices = ged.value(QStringLiteral("exercices")).toObject();
    // The key is the four-digit year and the value the exercise code, as the document store looks
    // them up: "2023" gives the code for the date "20230415".
    for (auto it = exercices.begin(); it != exercices.end(); ++it)
        Plateforme.ExercicesGed.insert(it.key(), it.value().toString());
    const QJsonObject avancement = Racine.value(QStringLiteral("avancement")).toObject();
    for (const QJsonValue& code : avancement.value(QStringLiteral("dossiers")).toArray())
        Plateforme.DossiersAvancement << code.toString();
    for (const QJsonValue& ligne : avancement.value(QStringLiteral("erreurs")).toArray())
        Plateforme.ErreursAvancement << ligne.toString();
    const QJsonObject aspone = Racine.value(QStringLiteral("aspone")).toObject();
    for (const QJsonValue& reponse : aspone.value(QStringLiteral("reponses")).toArray())
        Plateforme.ReponsesDepot << reponse.toString();
    Plateforme.ReceptionRefusee = aspone.value(QStringLiteral("receptionRefusee")).toBool();
    const QJsonObject echecs = Racine.value(QStringLiteral("echecs")).toObject();
    for (auto it = echecs.begin(); it != echecs.end(); ++it) {
        const QJsonObject textes = it.value().toObject();
        // The key is the member name passed to Echec, without its class: an entry "Connect" makes
        // both the dossier client and the document store refuse to connect. The entry's presence
        // alone makes the failure; missing texts are just empty.
        Plateforme.Echecs.insert(it.key(), {textes.value(QStringLiteral("court")).toString(),
                                            textes.value(QStringLiteral("complet")).toString()});
    }
}
