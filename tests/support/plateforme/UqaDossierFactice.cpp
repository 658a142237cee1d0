// The dossiers of the scriptable stand-in: platform dossier objects read from the scenario, the
// dossier service, and the journal of what the program asked of them.
#include "UqaClientFactice.h"

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <stdexcept>

namespace {

// Names a dossier in the journal by its current "code" property, so a dossier whose code is "C001"
// appears as "Dossier(C001)". Going through QVariant lets a numeric code in the scenario print as
// well; a missing code gives "Dossier()".
QString Libelle(const TDossierPlateformeFactice& Donnees)
{
    return QStringLiteral("Dossier(%1)").arg(Donnees.Proprietes.value(QStringLiteral("code")).toVariant().toString());
}

// An object of the platform read from a JSON object; reads of unknown properties give the
// platform's empty values.
template <class Base>
class TObjetJson : public Base {
public:
    explicit TObjetJson(QJsonObject Proprietes) : FProprietes(std::move(Proprietes)) {}

protected:
    QString LireTexte(const QString& Propriete) const override
    {
        // toVariant() makes numbers readable as text, whereas QJsonValue::toString() alone would
        // give an empty string for a JSON number. A missing property ends up as empty text too.
        return FProprietes.value(Propriete).toVariant().toString();
    }
    // QJsonValue::toBool() accepts a JSON boolean and nothing else: the text "true" or the number
    // 1 reads as false.
    bool LireBooleen(const QString& Propriete) const override { return FProprietes.value(Propriete).toBool(); }
    qint64 LireEntier(const QString& Propriete) const override
    {
        // The variant conversion accepts both 12 and "12", and gives 0 for a missing property or
        // text that is not a number.
        return FProprietes.value(Propriete).toVariant().toLongLong();
    }
    // Unlike LireEntier, this does not convert text: a real written as "1.5" in the scenario reads
    // as 0, so it must be a JSON number.
    double LireReel(const QString& Propriete) const override { return FProprietes.value(Propriete).toDouble(); }

private:
    const QJsonObject FProprietes;
};

// A dossier handed to the program as a view on shared scenario data. Properties and pending
// synchronisations live in FDonnees, so two objects made on the same data see each other's writes;
// the list of correspondents selected by role belongs to the single object. Methods that log do so
// before they look for a result, so a call that ends in null or in an exception still leaves its
// line in the journal.
class TDossierFactice : public Dossier {
public:
    TDossierFactice(std::shared_ptr<TPlateformeFactice> Plateforme, std::shared_ptr<TDossierPlateformeFactice> Donnees)
        : FPlateforme(std::move(Plateforme)), FDonnees(std::move(Donnees))
    {
    }
    // Records when the program lets go of the dossier, which lets a test check ownership and the
    // order of releases. The members are still alive while the destructor body runs, so the
    // journal and the code can be read here.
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
        // The linked dossier is given by its code, stored as JSON text under the property. A
        // missing property or a number reads as empty here, and the result is then null.
        const QString code = FDonnees->Proprietes.value(Propriete).toString();
        auto lie = code.isEmpty() ? nullptr : FPlateforme->ChercherDossier(QStringLiteral("code"), code);
        // The new object shares the linked dossier's data instead of copying it, so changes made
        // through it are seen by other objects on the same dossier.
        return lie ? CreerDossierFactice(FPlateforme, lie) : nullptr;
    }
    int nbBanques() const override
    {
        return static_cast<int>(FDonnees->Proprietes.value(QStringLiteral("banques")).toArray().size());
    }
    std::unique_ptr<Banque> banque(int Position) const override
    {
        Journaliser(QStringLiteral("%1.banque(%2)").arg(Libelle(*FDonnees), QString::number(Position)));
        const QJsonArray banques = FDonnees->Proprietes.value(QStringLiteral("banques")).toArray();
        // An invalid position throws here, whereas getRelCorrespondant and getRelDossier answer
        // null. With two banks, positions 0 and 1 are valid and 2 throws "Banque 2 inexistante".
        if (Position < 0 || Position >= banques.size())
            throw std::runtime_error(QStringLiteral("Banque %1 inexistante").arg(Position).toStdString());
        return std::make_unique<TObjetJson<Banque>>(banques.at(Position).toObject());
    }
    QStringList optionWebvane() const override
    {
        return FDonnees->Proprietes.value(QStringLiteral("optionWebvane")).toVariant().toStringList();
    }
    std::unique_ptr<ZUBRelationCorrespondant> getRelCorrespondant(int Position) const override
    {
        Journaliser(QStringLiteral("%1.getRelCorrespondant(%2)").arg(Libelle(*FDonnees), QString::number(Position)));
        return Element<ZUBRelationCorrespondant>(QStringLiteral("relationsCorrespondants"), Position);
    }
    std::unique_ptr<ZUBRelationDossier> getRelDossier(int Position) const override
    {
        Journaliser(QStringLiteral("%1.getRelDossier(%2)").arg(Libelle(*FDonnees), QString::number(Position)));
        return Element<ZUBRelationDossier>(QStringLiteral("relationsDossiers"), Position);
    }
    // Selects the correspondents who hold the role and keeps them for getCorrespondantPosition, so
    // this call must come first on the same object. A further call with another role replaces the
    // selection, and positions obtained earlier then refer to the new list.
    int getNbCorrespondant(int Casquette) override
    {
        Journaliser(QStringLiteral("%1.getNbCorrespondant(%2)").arg(Libelle(*FDonnees), QString::number(Casquette)));
        // Without this reset, a second count would add to the first and the positions would mix
        // two roles.
        FCorrespondantsRole.clear();
        for (const QJsonValue& valeur : Tableau(QStringLiteral("correspondants")))
            if (valeur.toObject().value(QStringLiteral("casquettes")).toArray().contains(Casquette))
                FCorrespondantsRole << valeur.toObject();
        return static_cast<int>(FCorrespondantsRole.size());
    }
    // Reads the selection left by the last getNbCorrespondant on this object. Positions run from 0
    // to that count minus one; outside this range, or before a first count, the answer is null.
    std::unique_ptr<Correpondant> getCorrespondantPosition(int Position) const override
    {
        Journaliser(QStringLiteral("%1.getCorrespondantPosition(%2)").arg(Libelle(*FDonnees), QString::number(Position)));
        if (Position < 0 || Position >= FCorrespondantsRole.size())
            return nullptr;
        return std::make_unique<TObjetJson<Correpondant>>(FCorrespondantsRole.at(Position));
    }
    std::unique_ptr<Correpondant> getcorrespondant(const QString& CorId) const override
    {
        Journaliser(QStringLiteral("%1.getcorrespondant(%2)").arg(Libelle(*FDonnees), CorId));
        return Correspondant({{QStringLiteral("id"), CorId}});
    }
    std::unique_ptr<Correpondant> getcorrespondantRelation(const QString& CorId) const override
    {
        Journaliser(QStringLiteral("%1.getcorrespondantRelation(%2)").arg(Libelle(*FDonnees), CorId));
        return Correspondant({{QStringLiteral("idRelation"), CorId}});
    }
    std::unique_ptr<Correpondant> getcorrespondantCivilite(const QString& CorNom, const QString& CorPrenom,
                                                           const QString& CorNomMarital,
                                                           const QString& CorDateNaiss) const override
    {
        Journaliser(QStringLiteral("%1.getcorrespondantCivilite(%2, %3, %4, %5)")
                        .arg(Libelle(*FDonnees), CorNom, CorPrenom, CorNomMarital, CorDateNaiss));
        // The four values must match together. An absent property compares as empty text, so an
        // empty CorNomMarital matches a correspondent with no "nomMarital", but not one whose
        // "nomMarital" is filled in.
        return Correspondant({{QStringLiteral("nom"), CorNom}, {QStringLiteral("prenom"), CorPrenom},
                              {QStringLiteral("nomMarital"), CorNomMarital}, {QStringLiteral("dateNaissance"), CorDateNaiss}});
    }
    std::unique_ptr<Dossier> getdossierRelation(const QString& AdrCode) const override
    {
        Journaliser(QStringLiteral("%1.getdossierRelation(%2)").arg(Libelle(*FDonnees), AdrCode));
        // An unknown or empty code gives null, as ChercherDossier refuses empty values.
        auto lie = FPlateforme->ChercherDossier(QStringLiteral("code"), AdrCode);
        return lie ? CreerDossierFactice(FPlateforme, lie) : nullptr;
    }
    std::unique_ptr<TCollaborateurUqa> getcollaborateur(int Niveau) const override
    {
        Journaliser(QStringLiteral("%1.getcollaborateur(%2)").arg(Libelle(*FDonnees), QString::number(Niveau)));
        // Levels are keys of a JSON object, and JSON keys are text: level 3 is looked up as "3" in
        // "collaborateurs".
        const QJsonValue valeur = FDonnees->Proprietes.value(QStringLiteral("collaborateurs")).toObject().value(QString::number(Niveau));
        // A level that is absent or is not an object gives null, not a collaborator with blank
        // fields.
        if (!valeur.isObject())
            return nullptr;
        const QJsonObject objet = valeur.toObject();
        auto collaborateur = std::make_unique<TCollaborateurUqa>();
        collaborateur->Code = objet.value(QStringLiteral("Code")).toString();
        collaborateur->Nom = objet.value(QStringLiteral("Nom")).toString();
        collaborateur->Prenom = objet.value(QStringLiteral("Prenom")).toString();
        collaborateur->Email = objet.value(QStringLiteral("Email")).toString();
        collaborateur->Telephone = objet.value(QStringLiteral("Telephone")).toString();
        collaborateur->FonctionLibelle = objet.value(QStringLiteral("FonctionLibelle")).toString();
        return collaborateur;
    }
    // Has three outcomes: a scripted failure throws with its full text, a known code gives the
    // first exercise bearing it, and an unknown code gives null.
    std::unique_ptr<Exercice> RecupererExerciceParCode(const QString& ExoCode) const override
    {
        Journaliser(QStringLiteral("%1.RecupererExerciceParCode(%2)").arg(Libelle(*FDonnees), ExoCode));
        // Dossier methods have no error message to fill in, unlike the services, so the failure
        // leaves as an exception. The journal line is already written at this point.
        if (const TEchecFactice* echec = FPlateforme->Echec(QStringLiteral("RecupererExerciceParCode")))
            throw std::runtime_error(echec->Complet.toStdString());
        for (const QJsonValue& valeur : Tableau(QStringLiteral("exercices")))
            if (valeur.toObject().value(QStringLiteral("code")).toString() == ExoCode)
                return std::make_unique<TObjetJson<Exercice>>(valeur.toObject());
        return nullptr;
    }
    // Returns the codes of the exercises containing the date, in scenario order. Several may be
    // returned when periods overlap, and the list is empty when none fits.
    QStringList RecupererExoCodeDossier(const QString& Date) const override
    {
        Journaliser(QStringLiteral("%1.RecupererExoCodeDossier(%2)").arg(Libelle(*FDonnees), Date));
        QStringList codes;
        for (const QJsonValue& valeur : Tableau(QStringLiteral("exercices"))) {
            const QJsonObject exercice = valeur.toObject();
            // Dates are compared as text with both bounds included, which requires a format whose
            // text order is the date order. With 2024-01-01 to 2024-12-31, the date 2024-12-31 is
            // inside and 2025-01-01 is outside.
            if (exercice.value(QStringLiteral("dateDebut")).toString() <= Date && Date <= exercice.value(QStringLiteral("dateFin")).toString())
                codes << exercice.value(QStringLiteral("code")).toString();
        }
        return codes;
    }
    QString GetLibPays(const QString& CodePays) const override { return Pays("GetLibPays", CodePays, "libelle"); }
    QString GetLibPays2(const QString& CodePays) const override { return Pays("GetLibPays2", CodePays, "libelle2"); }
    QString GetCodePays2(const QString& CodePays) const override { return Pays("GetCodePays2", CodePays, "code2"); }
    // Answers from the list that MajSynchro shortens, so after MajSynchro(5) the same question for
    // 5 gives false.
    bool isSynchroNecessaire(int Production) const override
    {
        Journaliser(QStringLiteral("%1.isSynchroNecessaire(%2)").arg(Libelle(*FDonnees), QString::number(Production)));
        return FDonnees->SynchroNecessaire.contains(Production);
    }
    void MajSynchro(int Production) override
    {
        Journaliser(QStringLiteral("%1.MajSynchro(%2)").arg(Libelle(*FDonnees), QString::number(Production)));
        // removeAll also clears a product listed twice in the scenario; removing a single
        // occurrence would leave isSynchroNecessaire true. A product that is not listed changes
        // nothing.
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
        // The relation counts are the lengths of the scenario's lists.
        if (Propriete == u"getNbRelCorrespondant")
            return Tableau(QStringLiteral("relationsCorrespondants")).size();
        if (Propriete == u"getNbRelDossier")
            return Tableau(QStringLiteral("relationsDossiers")).size();
        return FDonnees->Proprietes.value(Propriete).toVariant().toLongLong();
    }
    double LireReel(const QString& Propriete) const override { return FDonnees->Proprietes.value(Propriete).toDouble(); }
    // Writes through to the shared data, so other objects on this dossier and later searches by
    // ChercherDossier see the new value.
    void EcrireTexte(const QString& Propriete, const QString& Valeur) override
    {
        // The line is logged before the insertion, so a change of "code" from A to B is recorded
        // as "Dossier(A).code := B", under the code the dossier had at the time of the call.
        Journaliser(QStringLiteral("%1.%2 := %3").arg(Libelle(*FDonnees), Propriete, Valeur));
        FDonnees->Proprietes.insert(Propriete, Valeur);
    }

private:
    // Reads a nested object property as a platform object of type T. A property that is missing,
    // null or of another JSON type gives a null pointer, which is how a scenario describes a
    // dossier without company or current exercise.
    template <class T>
    std::unique_ptr<T> Objet(const QString& Propriete) const
    {
        const QJsonValue valeur = FDonnees->Proprietes.value(Propriete);
        return valeur.isObject() ? std::make_unique<TObjetJson<T>>(valeur.toObject()) : nullptr;
    }
    // Can be const although it appends to the journal: the constness covers the pointer to the
    // platform, not the platform itself.
    void Journaliser(const QString& Ligne) const { FPlateforme->Journal << Ligne; }
    QJsonArray Tableau(const QString& Propriete) const { return FDonnees->Proprietes.value(Propriete).toArray(); }
    // Wraps the element at a zero-based position of a list property. The bounds are checked first,
    // as QJsonArray::at() requires a valid index; a missing list counts as empty and so gives
    // null.
    template <class T>
    std::unique_ptr<T> Element(const QString& Propriete, int Position) const
    {
        const QJsonArray elements = Tableau(Propriete);
        if (Position < 0 || Position >= elements.size())
            return nullptr;
        return std::make_unique<TObjetJson<T>>(elements.at(Position).toObject());
    }
    // The first correspondent whose properties hold every value given.
    std::unique_ptr<Correpondant> Correspondant(const QList<std::pair<QString, QString>>& Valeurs) const
    {
        for (const QJsonValue& valeur : Tableau(QStringLiteral("correspondants"))) {
            const QJsonObject objet = valeur.toObject();
            // Values are compared as text, so an "id" of 7 in the scenario matches the program's
            // "7". The order of the correspondents decides when several match.
            const bool trouve = std::all_of(Valeurs.cbegin(), Valeurs.cend(), [&objet](const auto& V) {
                return objet.value(V.first).toVariant().toString() == V.second;
            });
            if (trouve)
                return std::make_unique<TObjetJson<Correpondant>>(objet);
        }
        return nullptr;
    }
    // A country of the dossier's "pays": { "<code>": { "libelle", "libelle2", "code2" } }.
    QString Pays(const char* Membre, const QString& CodePays, const char* Champ) const
    {
        Journaliser(QStringLiteral("%1.%2(%3)").arg(Libelle(*FDonnees), QLatin1String(Membre), CodePays));
        return FDonnees->Proprietes.value(QStringLiteral("pays")).toObject().value(CodePays).toObject().value(QLatin1String(Champ)).toString();
    }

    const std::shared_ptr<TPlateformeFactice> FPlateforme;
    const std::shared_ptr<TDossierPlateformeFactice> FDonnees;
    // Selection made by getNbCorrespondant, in scenario order. It holds copies, so it reflects the
    // dossier as it was when counted.
    QList<QJsonObject> FCorrespondantsRole;
};

// The dossier service. Its two operations go through Reussir, which journals the call and sets the
// error read by the two message getters.
class TDossierClientFactice : public TDossierClient {
public:
    explicit TDossierClientFactice(std::shared_ptr<TPlateformeFactice> Plateforme) : FPlateforme(std::move(Plateforme)) {}

    // The failure is looked up under the bare "Connect", which the document store also falls back
    // to, so one scripted "Connect" failure can stop both services. The class name appears in the
    // journal line and not in the key.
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
    // Journals the call, then lets the scenario decide its outcome. FErreur is replaced in both
    // cases, so after a success the getters no longer return the message of an earlier failure.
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

// Common to both services, which pass their own class name for the journal. The failure key is
// "setLog" without a class, so a scripted failure applies to both. No trace file is opened, and
// the callers' error messages stay as they were.
bool DefinirTraceFactice(TPlateformeFactice& Plateforme, const char* Classe, const QString& Fichier, bool Reinitialiser)
{
    Plateforme.Journal << QStringLiteral("%1.setLog(%2, %3)")
                              .arg(QLatin1String(Classe), Fichier, Reinitialiser ? QStringLiteral("true") : QStringLiteral("false"));
    return !Plateforme.Echec(QStringLiteral("setLog"));
}

// Finds the first dossier whose property, read as text, equals the value. It returns the shared
// data itself, so callers that wrap it work on the platform's own dossier.
std::shared_ptr<TDossierPlateformeFactice> TPlateformeFactice::ChercherDossier(const QString& Propriete,
                                                                              const QString& Valeur) const
{
    for (const auto& dossier : Dossiers)
        if (!Valeur.isEmpty() && dossier->Proprietes.value(Propriete).toVariant().toString() == Valeur)
            return dossier;
    return nullptr;
}

// Returns the scripted failure for a member, or null when the call should succeed. The pointer
// leads into Echecs and must not be kept across a change to that container; Reussir copies what it
// needs.
const TEchecFactice* TPlateformeFactice::Echec(const QString& Membre) const
{
    const auto trouve = Echecs.constFind(Membre);
    return trouve == Echecs.constEnd() ? nullptr : &*trouve;
}

std::unique_ptr<Dossier> CreerDossierFactice(std::shared_ptr<TPlateformeFactice> Plateforme,
                                             std::shared_ptr<TDossierPlateformeFactice> Donnees)
{
    return std::make_unique<TDossierFactice>(std::move(Plateforme), std::move(Donnees));
}

// Turns a company described in the scenario into a platform object. Anything but a JSON object,
// including a missing value, gives null.
std::unique_ptr<Societe> CreerSocieteFactice(const QJsonValue& Proprietes)
{
    return Proprietes.isObject() ? std::make_unique<TObjetJson<Societe>>(Proprietes.toObject()) : nullptr;
}

std::unique_ptr<TDossierClient> CreerDossierClientFactice(std::shared_ptr<TPlateformeFactice> Plateforme)
{
    return std::make_unique<TDossierClientFactice>(std::move(Plateforme));
}

// Loads the dossiers, the progress list, the filing replies and the scripted failures. Missing
// sections read as empty and add nothing. The lists are appended to without being cleared, so
// reading two scenarios into one platform accumulates their dossiers.
void LireDossiersFactices(const QJsonObject& Racine, TPlateformeFactice& Plateforme)
{
    for (const QJsonValue& valeur : Racine.value(QStringLiteral("dossiers")).toArray()) {
        auto dossier = std::make_shared<TDossierPlateformeFactice>();
        dossier->Proprietes = valeur.toObject();
        // Copied to a list of its own, because MajSynchro consumes it while the JSON properties
        // stay unchanged.
        for (const QJsonValue& produit : dossier->Proprietes.value(QStringLiteral("synchroNecessaire")).toArray())
            dossier->SynchroNecessaire << produit.toInt();
        Plateforme.Dossiers << dossier;
    }
    const QJsonObject avancement = Racine.value(QStringLiteral("avancement")).toObject();
    for (const QJsonValue& code : avancement.value(QStringLiteral("dossiers")).toArray())
        Plateforme.DossiersAvancement << code.toString();
    const QJsonObject aspone = Racine.value(QStringLiteral("aspone")).toObject();
    for (const QJsonValue& reponse : aspone.value(QStringLiteral("reponses")).toArray())
        Plateforme.ReponsesDepot << reponse.toString();
    // Assigned and not accumulated: a scenario without this key sets it to false.
    Plateforme.ReceptionRefusee = aspone.value(QStringLiteral("receptionRefusee")).toBool();
    const QJsonObject echecs = Racine.value(QStringLiteral("echecs")).toObject();
    for (auto it = echecs.begin(); it != echecs.end(); ++it) {
        const QJsonObject textes = it.value().toObject();
        // The presence of the key is what makes a call fail, not its texts: "Connect": {} still
        // fails the connection, with both messages empty.
        Plateforme.Echecs.insert(it.key(), {textes.value(QStringLiteral("court")).toString(),
                                            textes.value(QStringLiteral("complet")).toString()});
    }
}
