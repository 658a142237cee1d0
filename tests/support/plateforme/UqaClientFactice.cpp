// The scriptable stand-in of the client platform's library.
#include "UqaClientFactice.h"
#include "UqaOutilsSql.h"
#include "UqaZeq.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <cstdio>
#include <stdexcept>

namespace {

// Plays the client platform from a JSON scenario. ChargerScenario builds a library object and
// fills its single TPlateformeFactice; the Creer methods then hand out service objects that share
// it, so a login, a parameter or a journal line left by one object is seen by the others. Two of
// those services are written here, the connection and the coder of connection strings; the rest
// come from their own factories. Database work goes to a TSchemasFactices engine, installed for
// the whole process and kept by this function, and needs a successful ConnectMaintenance first.
// The journal is written out when the library object goes.
std::unique_ptr<TSchemasFactices>& SchemasInstalles()
{
    // Null until DefinirSchemasFactices installs an engine. A static local is built on first use,
    // so it does not depend on the order in which other static objects are set up.
    static std::unique_ptr<TSchemasFactices> schemas;
    return schemas;
}

// One connection with two separate logins: the collaborator's, kept in FCollaborateur, FServeur
// and FBase, and the maintenance one, kept in FConnecte and needed by the database members only.
// Failures come back in two ways, depending on the member: false or null with texts in FErreur, or
// an exception, as from Appel.
class TConnexionFactice : public TIConnexion {
public:
    TConnexionFactice(const QList<TServeurUqaFactice>& Serveurs, bool AvecCompte, const TZUBConnexionSysteme& Compte,
                      std::shared_ptr<TPlateformeFactice> Plateforme)
        : FServeurs(Serveurs), FAvecCompte(AvecCompte), FCompte(Compte), FPlateforme(std::move(Plateforme))
    {
    }

    // ---- the collaborators' side
    bool MySqlAccessible() override
    {
        if (!FPlateforme->MySqlAccessible) FErreur = QStringLiteral("Le serveur MySQL de la plateforme ne répond pas.");
        return FPlateforme->MySqlAccessible;
    }
    bool Connect(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                 const QString& NomBase) override
    {
        // Reset before the checks, so a refused login does not keep the nomadic flag of the one
        // before.
        FNomade = false;
        const TCollaborateurFactice* collaborateur = Chercher(Utilisateur);
        // Chercher may give null, so that test must stand before the password is read. The three
        // causes share one message: the caller cannot tell an unknown user from a wrong password
        // or a server that is down.
        if (!FPlateforme->MySqlAccessible || !collaborateur || collaborateur->MotDePasse != MotDePasse) {
            FErreur = QStringLiteral("Connexion refusée pour le collaborateur \"%1\".").arg(Utilisateur);
            return false;
        }
        // Being nomadic is decided by the name of the database alone, without regard to case.
        FNomade = FPlateforme->BasesNomades.contains(NomBase, Qt::CaseInsensitive);
        return Connecte(*collaborateur, Adresse, NomBase);
    }
    bool Connecter() override
    {
        // Takes up the login that Connecte left on the platform, perhaps through another
        // connection object. Before any login the stored code may be empty; Chercher then finds
        // nobody and the call is refused.
        const TCollaborateurFactice* collaborateur = Chercher(FPlateforme->CollaborateurConnecte);
        if (!collaborateur) {
            FErreur = QStringLiteral("Aucun collaborateur n'est connecté à la plateforme.");
            return false;
        }
        return TIConnexionBase::Connecter(collaborateur->Collaborateur.Code, collaborateur->MotDePasse,
                                          FPlateforme->ServeurSession, FPlateforme->BaseSession);
    }
    bool ConnectAvecIHM(const QString&, const QString& Serveur, const QString& Base, const QString&) override
    {
        // The scenario's "fenetre" says who logs in through the window. No password is asked for,
        // and an empty or unknown code acts as a login that was given up.
        const TCollaborateurFactice* collaborateur = Chercher(FPlateforme->CollaborateurFenetre);
        return collaborateur && Connecte(*collaborateur, Serveur, Base);
    }
    QString GetServeur() const override { return FServeur; }
    QString GetDatabase() const override { return FBase; }
    std::unique_ptr<TCollaborateurUqa> GetCollab() override
    {
        // Gives a copy that the caller owns, or null when no collaborator has logged in on this
        // object.
        const TCollaborateurFactice* collaborateur = Chercher(FCollaborateur);
        return collaborateur ? std::make_unique<TCollaborateurUqa>(collaborateur->Collaborateur) : nullptr;
    }
    void RecupererEnvironnementParSociete(const QString& CodeSociete, TZUBEnvironnement& Environnement) override
    {
        const auto trouve = FPlateforme->EnvironnementsSocietes.constFind(CodeSociete);
        // An unknown firm throws and leaves Environnement untouched, so that an empty environment
        // is not mistaken for an answer.
        if (trouve == FPlateforme->EnvironnementsSocietes.constEnd())
            throw std::runtime_error(QStringLiteral("Société \"%1\" inconnue de la plateforme.").arg(CodeSociete).toStdString());
        Environnement = *trouve;
    }
    int LireListeSocietesProduction(int CodeProduit) override
    {
        // Journaled under another name than the method's, and that is the name a test must look
        // for. The product is journaled but filters nothing: the count covers all the firms of
        // "societes".
        FPlateforme->Journal << QStringLiteral("TIConnexion.RecupererListeSocietesProduction(%1)").arg(CodeProduit);
        return static_cast<int>(FPlateforme->SocietesProduction.size());
    }
    std::unique_ptr<Societe> LireSocieteProduction(int Position) override
    {
        // Positions start at 0 and end one below the count given by LireListeSocietesProduction;
        // value gives a default entry outside that range instead of failing.
        return CreerSocieteFactice(FPlateforme->SocietesProduction.value(Position));
    }
    std::unique_ptr<Dossier> getDossierProduction(const QString& CodeDossierProd, int CodeProduit) override
    {
        FPlateforme->Journal << QStringLiteral("TIConnexion.RecupererDossierProduction(%1, %2)")
                                    .arg(CodeDossierProd, QString::number(CodeProduit));
        // Both texts are emptied first, because null has two causes: after a scripted failure they
        // are filled, after an unknown code they stay empty.
        FErreur.clear();
        FErreurCourte.clear();
        if (const TEchecFactice* echec = FPlateforme->Echec(QStringLiteral("RecupererDossierProduction"))) {
            FErreur = echec->Complet;
            FErreurCourte = echec->Court;
            return nullptr;
        }
        // The product chooses the property that is searched: 2 looks for the code in "codePaie",
        // any other number in "codeCompta".
        const QString propriete = CodeProduit == 2 ? QStringLiteral("codePaie") : QStringLiteral("codeCompta");
        auto dossier = FPlateforme->ChercherDossier(propriete, CodeDossierProd);
        return dossier ? CreerDossierFactice(FPlateforme, dossier) : nullptr;
    }
    void GetDossier(const QString& CodeDossier, TypeIDossier& Enreg) override
    {
        FPlateforme->Journal << QStringLiteral("TIConnexion.GetDossier(%1)").arg(CodeDossier);
        if (const TEchecFactice* echec = FPlateforme->Echec(QStringLiteral("GetDossier")))
            throw std::runtime_error(echec->Complet.toStdString());
        // Emptied before the search, so an unknown code gives a blank record and not the caller's
        // former content. After a scripted failure, which throws above, the record is unchanged.
        Enreg = TypeIDossier();
        if (auto dossier = FPlateforme->ChercherDossier(QStringLiteral("code"), CodeDossier)) {
            // The firm is read through a temporary dossier object, so it is worked out the same
            // way as for callers that hold a Dossier.
            Enreg.SocieteDossier = CreerDossierFactice(FPlateforme, dossier)->societe();
            Enreg.Code = CodeDossier;
            // Passing through a variant accepts 12 as well as "12"; a missing or non-numeric value
            // gives 0.
            Enreg.AdrId = dossier->Proprietes.value(QStringLiteral("adrid")).toVariant().toInt();
            Enreg.CodeCompta = dossier->Proprietes.value(QStringLiteral("codeCompta")).toString();
            Enreg.CodePaie = dossier->Proprietes.value(QStringLiteral("codePaie")).toString();
        }
    }
    QList<TZUBSociete> ListeCabinetsAutorises() override
    {
        FPlateforme->Journal << QStringLiteral("TIConnexion.ListeCabinetsAutorises");
        if (const TEchecFactice* echec = FPlateforme->Echec(QStringLiteral("ListeCabinetsAutorises")))
            throw std::runtime_error(echec->Complet.toStdString());
        return FPlateforme->CabinetsAutorises;
    }
    void setVersionProduit(int CodeProduit, const QString& Version) override
    {
        // Kept as "2=10.4" for product 2 and version 10.4. This goes to a list of its own, neither
        // to the journal nor to the answers that getVersionProduit reads.
        FPlateforme->VersionsPubliees << QStringLiteral("%1=%2").arg(QString::number(CodeProduit), Version);
    }

    // ---- dossiers, firms, parameters and collaborators read from "listes" and "reponses"
    std::unique_ptr<Dossier> getDossierParSIRET(const QString& CodeSiret) override
    {
        // Called for the journal line and the scripted failure, which throws; the text it gives
        // back is needed only by members that use it as a key.
        Appel(QStringLiteral("getDossierParSIRET"), {CodeSiret});
        auto dossier = FPlateforme->ChercherDossier(QStringLiteral("siret"), CodeSiret);
        return dossier ? CreerDossierFactice(FPlateforme, dossier) : nullptr;
    }
    std::optional<QStringList> LireCodesDossiers(int CodeProduit, const QString& CodeSociete) override
    {
        // The journaled call is also the key into "listes". Product 0 asks for the bare
        // "CodesDossiersAutorises" and ignores the firm; product 2 with firm S1 asks for
        // "CodesDossierAutorisesProduction(2, S1)".
        const QString cle = CodeProduit == 0
                                ? Appel(QStringLiteral("CodesDossiersAutorises"), {})
                                : Appel(QStringLiteral("CodesDossierAutorisesProduction"), {QString::number(CodeProduit), CodeSociete});
        const auto trouve = FPlateforme->Listes.constFind(cle);
        // No value means that the scenario has no such list, which differs from a list that is
        // there but empty.
        return trouve == FPlateforme->Listes.constEnd() ? std::nullopt : std::optional<QStringList>(*trouve);
    }
    bool isDossierAutorise(const QString& IAdrId) override
    {
        Appel(QStringLiteral("isDossierAutorise"), {IAdrId});
        // Uses the list that LireDossiers reads for Autorises, so both members agree on what is
        // authorised.
        for (const QString& code : FPlateforme->Listes.value(QStringLiteral("getNbDossiersAutorises"))) {
            auto dossier = FPlateforme->ChercherDossier(QStringLiteral("code"), code);
            // Compared as text, so an "adrid" written 12 or "12" in the scenario matches "12"
            // alike. A listed code without a dossier is passed over.
            if (dossier && dossier->Proprietes.value(QStringLiteral("adrid")).toVariant().toString() == IAdrId) return true;
        }
        return false;
    }
    std::vector<std::unique_ptr<Dossier>> LireDossiers(TListeDossiersUqa Liste, int CodeProduit, const QString& CodeSociete,
                                                       const QString& CodeCollab, int NiveauCollab) override
    {
        QString cle;
        // Each kind of list builds its own key, with only the arguments it depends on; the
        // scenario must spell that key exactly, blanks after the commas included.
        switch (Liste) {
        case TListeDossiersUqa::Autorises: cle = Appel(QStringLiteral("getNbDossiersAutorises"), {}); break;
        case TListeDossiersUqa::AutorisesProduction:
            cle = Appel(QStringLiteral("getNbDossierAutorisesProduction"), {QString::number(CodeProduit), CodeSociete});
            break;
        case TListeDossiersUqa::Portefeuille:
            cle = Appel(QStringLiteral("getNbDossiersPortefeuilleProduction"), {QString::number(CodeProduit), CodeSociete});
            break;
        case TListeDossiersUqa::PortefeuilleCollaborateur:
            // The product is not part of this key: firm S1, collaborator AB and level 2 give
            // "getNbDossiersPortefeuilleProductionCollaborateur(S1, AB, 2)".
            cle = Appel(QStringLiteral("getNbDossiersPortefeuilleProductionCollaborateur"),
                        {CodeSociete, CodeCollab, QString::number(NiveauCollab)});
            break;
        case TListeDossiersUqa::JFE: cle = Appel(QStringLiteral("getNbDossierJFE"), {}); break;
        }
        std::vector<std::unique_ptr<Dossier>> dossiers;
        // An absent list reads as empty. Codes that match no dossier are skipped, so the result
        // may be shorter than the list; otherwise it keeps the list's order.
        for (const QString& code : FPlateforme->Listes.value(cle))
            if (auto dossier = FPlateforme->ChercherDossier(QStringLiteral("code"), code))
                dossiers.push_back(CreerDossierFactice(FPlateforme, dossier));
        return dossiers;
    }
    QString getVersionProduit(int CodeProduit) override { return Reponse(QStringLiteral("getVersionProduit"), {QString::number(CodeProduit)}); }
    QString getValeurParametre(int CodeProduit, const QString& Entree) override
    {
        return Reponse(QStringLiteral("getValeurParametre"), {QString::number(CodeProduit), Entree});
    }
    void setParametre(int CodeProduit, const QString& Entree, const QString& Valeur) override
    {
        Appel(QStringLiteral("setParametre"), {QString::number(CodeProduit), Entree, Valeur});
        // Stores the value under the key that getValeurParametre will build, so a later read gives
        // it back: product 2, entry Taux and value 5 store "5" under "getValeurParametre(2,
        // Taux)". The format must stay the same as the one in Appel, or the read would miss it.
        FPlateforme->Reponses.insert(QStringLiteral("getValeurParametre(%1, %2)").arg(QString::number(CodeProduit), Entree), Valeur);
    }
    QString LireParamMemo(const QString& SectionParam, const QString& CleParam) override
    {
        // The key starts with RecupererParamMemo, not with the method's own name; setParamMemo
        // writes under that same key.
        return Reponse(QStringLiteral("RecupererParamMemo"), {SectionParam, CleParam});
    }
    void setParamMemo(const QString& SectionParam, const QString& CleParam, const QString& MemoParam) override
    {
        Appel(QStringLiteral("setParamMemo"), {SectionParam, CleParam, MemoParam});
        // Reached only when Appel has not thrown, so a scripted failure leaves the former text in
        // place.
        FPlateforme->Reponses.insert(QStringLiteral("RecupererParamMemo(%1, %2)").arg(SectionParam, CleParam), MemoParam);
    }
    QString RecupererTerminologie(const QString& Code, bool Pluriel) override
    {
        // The flag is spelled out in the key, as in "RecupererTerminologie(DOS, true)"; singular
        // and plural are two entries of "reponses".
        return Reponse(QStringLiteral("RecupererTerminologie"), {Code, Booleen(Pluriel)});
    }
    QList<TCollaborateurUqa> LireCollaborateursNiveau(int NiveauCollab, const QString& SocieteGI) override
    {
        const QString cle = Appel(QStringLiteral("RecupererListeCollabAvecNiveauCodeProdGI"), {QString::number(NiveauCollab), SocieteGI});
        QList<TCollaborateurUqa> collaborateurs;
        // The list holds codes. The collaborators themselves come from "collaborateurs", and a
        // code that is not found there is left out.
        for (const QString& code : FPlateforme->Listes.value(cle))
            if (const TCollaborateurFactice* collaborateur = Chercher(code)) collaborateurs << collaborateur->Collaborateur;
        return collaborateurs;
    }
    QList<TZUBSociete> LireSocietesAutoriseesCollab(const QString& CodeCollab) override
    {
        const QString cle = Appel(QStringLiteral("RecupererListeSocieteAutorisesCollab"), {CodeCollab});
        QList<TZUBSociete> societes;
        // Codes are resolved against "cabinetsAutorises" alone: a firm given only in "societes" is
        // not found. The result follows the order of the list of codes.
        for (const QString& code : FPlateforme->Listes.value(cle))
            for (const TZUBSociete& societe : FPlateforme->CabinetsAutorises)
                if (societe.Code == code) societes << societe;
        return societes;
    }
    QString getUrlWebvane(int Option, const QString& AdrCode, bool ConnexionCollaborateur) override
    {
        return Reponse(QStringLiteral("getUrlWebvane"), {QString::number(Option), AdrCode, Booleen(ConnexionCollaborateur)});
    }

    // ---- service login, dossier and firm objects, accounting automation, closing. A firm's own
    // dossier carries "dossierCabinet": <firm code>; an automated one "isAvac": true; a database
    // named in "basesNomades" is a nomadic copy. The closing calls are journaled, never refused.
    ~TConnexionFactice() override { FermerConnexions(); }
    bool isConnexionNomade() const override { return FNomade; }
    bool ConnectService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                        const QString& NomBase) override
    {
        // The password is masked, so the journal shows that one was passed without showing it.
        // Appel also empties the texts of the last error.
        Appel(QStringLiteral("ConnectService"), {Utilisateur, QStringLiteral("***"), Adresse, NomBase});
        // Without a system account in the scenario every login is refused. Login and password are
        // both compared exactly, case included, unlike a collaborator's code.
        if (!FAvecCompte || FCompte.Login != Utilisateur || FCompte.Password != MotDePasse) {
            FErreurCourte = QStringLiteral("Connexion refusée");
            FErreur = QStringLiteral("Connexion refusée : \"%1\" n'est pas le compte système de la plateforme.").arg(Utilisateur);
            return false;
        }
        // Only the server and the database are taken over: the service login makes no one the
        // connected collaborator and leaves the platform's session alone.
        FServeur = Adresse;
        FBase = NomBase;
        return true;
    }
    std::unique_ptr<Dossier> getDossier(const QString& AdrCode) override
    {
        Appel(QStringLiteral("getDossier"), {AdrCode});
        return ObjetDossier(QStringLiteral("code"), AdrCode);
    }
    std::unique_ptr<Dossier> LireDossierCabinet(const QString& CodeSociete) override
    {
        Appel(QStringLiteral("RecupererDossierCabinet"), {CodeSociete});
        // Searches by the property that marks a firm's own dossier, not by the dossier's code.
        return ObjetDossier(QStringLiteral("dossierCabinet"), CodeSociete);
    }
    std::unique_ptr<Societe> getCabinetParCodeDossier(const QString& CodeDossier) override
    {
        Appel(QStringLiteral("getCabinetParCodeDossier"), {CodeDossier});
        const auto dossier = FPlateforme->ChercherDossier(QStringLiteral("code"), CodeDossier);
        // The firm is built from what the dossier holds under "societe"; an unknown dossier gives
        // null.
        return dossier ? CreerSocieteFactice(dossier->Proprietes.value(QStringLiteral("societe"))) : nullptr;
    }
    bool isDossierExiste(const QString& AdrCode) override
    {
        Appel(QStringLiteral("isDossierExiste"), {AdrCode});
        return FPlateforme->ChercherDossier(QStringLiteral("code"), AdrCode) != nullptr;
    }
    bool LirePresenceCabinet(const QString& CodeSociete) override
    {
        Appel(QStringLiteral("VerifierPresenceCabinet"), {CodeSociete});
        // A firm counts as present in either list. The loop goes over pointers, so neither list is
        // copied.
        for (const QList<TZUBSociete>* liste : {&FPlateforme->CabinetsAutorises, &FPlateforme->Societes})
            for (const TZUBSociete& societe : *liste)
                if (societe.Code == CodeSociete) return true;
        return false;
    }
    bool IsAvac(const QString& AdrCode) override
    {
        Appel(QStringLiteral("IsAvac"), {AdrCode});
        return DossiersAvac().contains(AdrCode);
    }
    int getNbDossiersAVAC() override
    {
        Appel(QStringLiteral("getNbDossiersAVAC"), {});
        // Counted from the list that RecupererCodesDossiersAVAC gives, so the two cannot disagree.
        return static_cast<int>(DossiersAvac().size());
    }
    QStringList RecupererCodesDossiersAVAC() override
    {
        Appel(QStringLiteral("RecupererCodesDossiersAVAC"), {});
        return DossiersAvac();
    }
    void SupprimerParamAVAC() override { Appel(QStringLiteral("SupprimerAncienParamZUBAVAC"), {}); }
    // This and the four members below leave one journal line each and change no state: FServeur,
    // FBase and FConnecte keep their values.
    void Deconnect() override { Fermer(QStringLiteral("Deconnect")); }
    void SupprimerConnexionsEnAttente() override { Fermer(QStringLiteral("SupprimerConnexionsEnAttente")); }
    void SupprimerConnexionUqaEnAttente() override { Fermer(QStringLiteral("SupprimerConnexionUqaEnAttente")); }
    void DeconnectMaintenance() override { Fermer(QStringLiteral("DeconnectMaintenance")); }
    void SupprimerConnexionSystemeEnAttente() override { Fermer(QStringLiteral("SupprimerConnexionSystemeEnAttente")); }

    bool ConnectMaintenance(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse) override
    {
        // Dropped first, so that a refused attempt leaves no maintenance connection open, not even
        // an earlier one.
        FConnecte = nullptr;
        for (const TServeurUqaFactice& serveur : FServeurs) {
            if (serveur.Adresse.compare(Adresse, Qt::CaseInsensitive) != 0)
                continue;
            // The first server with this address decides: a wrong user or password ends the
            // search, and a second entry with the same address is not tried.
            if (serveur.Utilisateur != Utilisateur || serveur.MotDePasse != MotDePasse) {
                FErreur = QStringLiteral("Accès refusé pour l'utilisateur \"%1\" sur le serveur \"%2\".")
                              .arg(Utilisateur, Adresse);
                return false;
            }
            // Points into FServeurs, which is this object's own constant copy, so the pointer
            // holds as long as the connection does.
            FConnecte = &serveur;
            FErreur.clear();
            return true;
        }
        // Reached only when no server has this address, which is how an unreachable server is
        // played.
        FErreur = QStringLiteral("Le serveur \"%1\" est injoignable.").arg(Adresse);
        return false;
    }

    bool ConnectMaintenanceAvecIHM(const QString&, const QString&) override
    {
        FConnecte = nullptr;
        // The window's choice comes from "fenetreMaintenance"; an empty one plays a user who
        // closes the window. GetServeur gives this choice even if the connection then fails.
        FServeur = FPlateforme->ServeurFenetreMaintenance;
        if (FServeur.isEmpty()) {
            FErreur = QStringLiteral("Connexion abandonnée.");
            return false;
        }
        // The window asks for no user here: the server's own account is passed on, so what can
        // still fail is an address that is not listed.
        for (const TServeurUqaFactice& serveur : FServeurs)
            if (serveur.Adresse.compare(FServeur, Qt::CaseInsensitive) == 0)
                return ConnectMaintenance(serveur.Utilisateur, serveur.MotDePasse, serveur.Adresse);
        FErreur = QStringLiteral("Le serveur \"%1\" est injoignable.").arg(FServeur);
        return false;
    }

    bool CreerUtilisateur(const QString& Utilisateur, const QString& MotDePasse) override
    {
        // Reading FConnecte through the pointer is sound inside the lambda only, because Schemas
        // runs it after checking that a maintenance connection is open.
        return Schemas([&](TSchemasFactices& s) { return s.CreerUtilisateur(*FConnecte, Utilisateur, MotDePasse, FErreur); });
    }

    // Without a maintenance connection the answer is false, the same as for a server that is not
    // MariaDB.
    bool IsMariaDb() const override { return FConnecte && FConnecte->MariaDb; }
    QString GetMessageErreurComplet() const override { return FErreur; }
    // Falls back on the full text, since several failures set that one alone.
    QString GetMessageErreur() const override { return FErreurCourte.isEmpty() ? FErreur : FErreurCourte; }
    bool DefinirFichierTrace(const QString& Fichier, bool Reinitialiser) override
    {
        return DefinirTraceFactice(*FPlateforme, NomClasse, Fichier, Reinitialiser);
    }

    bool MajNecessaire(const QString& NomBaseDeDonnees, const QString& FichierDescription) override
    {
        bool necessaire = false;
        // Two answers are joined: whether the check ran, and what it found. The engine fills
        // necessaire while Schemas runs, and the && reads it afterwards. False therefore means
        // either up to date or failed, and the error text tells which: Schemas empties it before a
        // check starts.
        return Schemas([&](TSchemasFactices& s) {
                   return s.MajNecessaire(*FConnecte, NomBaseDeDonnees, FichierDescription, necessaire, FErreur);
               })
               && necessaire;
    }

    bool MettreAJourBaseSQL(const QString& NomBaseDeDonnees, const QString& FichierDescription, const QString&) override
    {
        // The last argument is not handed to the engine, which gets the server, the database, the
        // description file and the place for its error.
        return Schemas([&](TSchemasFactices& s) { return s.MettreAJour(*FConnecte, NomBaseDeDonnees, FichierDescription, FErreur); });
    }

    bool CreerBaseDeDonneesSQL(const QString& NomBaseDeDonnees, const QString& FichierDescription, const QString&) override
    {
        return Schemas([&](TSchemasFactices& s) { return s.Creer(*FConnecte, NomBaseDeDonnees, FichierDescription, FErreur); });
    }

    void GetCompteZUBSys(const QString&, TZUBConnexionSysteme& Compte) override
    {
        FPlateforme->Journal << QStringLiteral("TIConnexion.GetCompteZUBSys");
        // A missing account is said by an exception, as this member has no answer to give; Compte
        // is then unchanged.
        if (!FAvecCompte)
            throw std::runtime_error("La plateforme ne connaît pas de compte système.");
        Compte = FCompte;
    }

private:
    static QString Booleen(bool Valeur) { return Valeur ? QStringLiteral("true") : QStringLiteral("false"); }
    // Journals the call and gives it as written ("Membre(a, b)", the bare name without
    // arguments); a scripted failure of the member raises its full text and keeps both texts.
    QString Appel(const QString& Membre, const QStringList& Arguments)
    {
        // This text serves twice, as the journal line and as the key into "listes" and "reponses".
        // Level 2 and firm S1 give "Membre(2, S1)"; with no argument there are no brackets either.
        const QString appel = Arguments.isEmpty() ? Membre : QStringLiteral("%1(%2)").arg(Membre, Arguments.join(QStringLiteral(", ")));
        // Written before the failure is looked up, so a call that throws is journaled too.
        FPlateforme->Journal << QStringLiteral("TIConnexion.") + appel;
        FErreur.clear();
        FErreurCourte.clear();
        if (const TEchecFactice* echec = FPlateforme->Echec(Membre)) {
            FErreur = echec->Complet;
            FErreurCourte = echec->Court;
            throw std::runtime_error(echec->Complet.toStdString());
        }
        return appel;
    }
    QString Reponse(const QString& Membre, const QStringList& Arguments)
    {
        // A call with no answer in the scenario gives an empty text, not an error.
        return FPlateforme->Reponses.value(Appel(Membre, Arguments));
    }
    std::unique_ptr<Dossier> ObjetDossier(const QString& Propriete, const QString& Valeur) const
    {
        const auto dossier = FPlateforme->ChercherDossier(Propriete, Valeur);
        return dossier ? CreerDossierFactice(FPlateforme, dossier) : nullptr;
    }
    QStringList DossiersAvac() const
    {
        QStringList codes;
        // Follows the order of the platform's dossiers; one without "isAvac" counts as not
        // automated.
        for (const auto& dossier : FPlateforme->Dossiers)
            if (dossier->Proprietes.value(QStringLiteral("isAvac")).toBool())
                codes << dossier->Proprietes.value(QStringLiteral("code")).toString();
        return codes;
    }
    void Fermer(const QString& Membre) const { FPlateforme->Journal << QStringLiteral("TIConnexion.") + Membre; }
private:
    const TCollaborateurFactice* Chercher(const QString& Code) const
    {
        // An empty code matches no one, even a collaborator listed without a code; callers rely on
        // this to treat "nobody logged in" as not found. Case is ignored.
        for (const TCollaborateurFactice& c : FPlateforme->Collaborateurs)
            if (!Code.isEmpty() && c.Collaborateur.Code.compare(Code, Qt::CaseInsensitive) == 0) return &c;
        return nullptr;
    }
    bool Connecte(const TCollaborateurFactice& Collaborateur, const QString& Serveur, const QString& Base)
    {
        FCollaborateur = Collaborateur.Collaborateur.Code;
        // Kept on the platform as well as here: Connecter reads it from there, which lets a second
        // connection object continue the session.
        FPlateforme->CollaborateurConnecte = FCollaborateur;
        FPlateforme->ServeurSession = Serveur;
        FPlateforme->BaseSession = Base;
        FServeur = Serveur;
        FBase = Base;
        FErreur.clear();
        FErreurCourte.clear();
        // Succeeds whatever it is given: the checks are the caller's, and neither the server nor
        // the database is compared with the scenario.
        return true;
    }

    // The common gate of the database members. Action runs only with an open maintenance
    // connection and an installed engine, and its answer becomes the member's own.
    template <class F>
    bool Schemas(F Action)
    {
        if (!FConnecte) {
            FErreur = QStringLiteral("Aucune connexion de maintenance n'est ouverte.");
            return false;
        }
        // Looked up at each call rather than kept, so an engine installed or replaced later also
        // serves connections that already exist.
        TSchemasFactices* schemas = SchemasInstalles().get();
        if (!schemas) {
            FErreur = QStringLiteral("La gestion des bases de données n'est pas disponible.");
            return false;
        }
        // Emptied just before the engine runs, since Action gets FErreur by reference and writes
        // its own failure there.
        FErreur.clear();
        return Action(*schemas);
    }

    // A copy made at construction: a server added to the library later is unknown to this
    // connection.
    const QList<TServeurUqaFactice> FServeurs;
    const bool FAvecCompte;
    const TZUBConnexionSysteme FCompte;
    // The server of the open maintenance connection, null when there is none.
    const TServeurUqaFactice* FConnecte = nullptr;
    QString FErreur;
    // The short text of the last error, filled only by failures that have one.
    QString FErreurCourte;
    const std::shared_ptr<TPlateformeFactice> FPlateforme;
    // The code of the collaborator logged in on this object, empty before; FPlateforme holds the
    // one of the latest login on any object.
    QString FCollaborateur;
    QString FServeur;
    QString FBase;
    bool FNomade = false;
};

// Turns login data into a connection string and back. A string is first looked for among those the
// test has registered, then decoded as one made by CrypterChaineConnexion, so both kinds can be
// used in one scenario.
class TERPFactice : public TZUBERPBase {
public:
    TERPFactice(const QList<std::pair<QString, TZUBChaineCnxAES128>>& Chaines, std::shared_ptr<TPlateformeFactice> Plateforme)
        : FChaines(Chaines), FPlateforme(std::move(Plateforme))
    {
    }
    bool DefinirFichierTrace(const QString& Fichier, bool Reinitialiser) override
    {
        return DefinirTraceFactice(*FPlateforme, NomClasse, Fichier, Reinitialiser);
    }

    bool DecrypterChaineConnexion(const QString& Chaine, const QString&, TZUBChaineCnxAES128& Resultat) override
    {
        // The second argument plays no part: the answer is the same with or without it.
        return DecrypterChaineConnexionSansCle(Chaine, Resultat);
    }

    bool DecrypterChaineConnexionSansCle(const QString& Chaine, TZUBChaineCnxAES128& Resultat) override
    {
        // Registered strings win, and of two equal ones the first. They may have any form, as they
        // are compared and not decoded.
        for (const auto& [chaine, resultat] : FChaines)
            if (chaine == Chaine) {
                Resultat = resultat;
                FErreur = {};
                return true;
            }
        // Resultat is written only when a string is recognised, so a failure leaves the caller's
        // record unchanged.
        if (Decoder(Chaine, Resultat)) {
            FErreur = {};
            return true;
        }
        FErreur = {QStringLiteral("Chaîne de connexion invalide"), QStringLiteral("Chaîne de connexion invalide")};
        return false;
    }

    // The stand-in's own encoding: a prefix, then the five texts as a JSON array in base64url,
    // so that the string holds no blank and survives the parameter line unchanged.
    QString CrypterChaineConnexion(const QString& Login, const QString& MotDePasse, const QString& Serveur, const QString& BDD,
                                   const QString& CodeDossier) override
    {
        // Four of the five texts are journaled; the password is the one left out.
        FPlateforme->Journal << QStringLiteral("ZUBERP.CrypterChaineConnexion(%1, %2, %3, %4)").arg(Login, Serveur, BDD, CodeDossier);
        if (const TEchecFactice* echec = FPlateforme->Echec(QStringLiteral("CrypterChaineConnexion"))) {
            FErreur = *echec;
            // An empty string is the sign of failure, since a successful call gives at least the
            // prefix.
            return QString();
        }
        FErreur = {};
        // The order is the format: Decoder reads these five texts back by position, so a change
        // here must be made there too.
        const QJsonArray textes{Login, MotDePasse, Serveur, BDD, CodeDossier};
        // The JSON array carries any character inside a text, commas and quotes included, so no
        // separator has to be forbidden. Leaving out the padding keeps the equals sign out of the
        // result.
        return QLatin1String(PrefixeChaine)
               + QString::fromLatin1(QJsonDocument(textes).toJson(QJsonDocument::Compact).toBase64(
                   QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    }

    QString GetMessageErreur() const override { return FErreur.Court; }
    QString GetMessageErreurComplet() const override { return FErreur.Complet; }

private:
    static constexpr const char* PrefixeChaine = "UQA1-";

    static bool Decoder(const QString& Chaine, TZUBChaineCnxAES128& Resultat)
    {
        // Anything without the prefix is turned down before decoding, so a foreign string that
        // happens to be valid base64 is not taken for one of ours.
        if (!Chaine.startsWith(QLatin1String(PrefixeChaine)))
            return false;
        // The 5 is the length of "UQA1-" and must follow any change to the prefix. Aborting on
        // errors matters: by default the decoder skips characters it does not know and would
        // accept a damaged string.
        const auto octets = QByteArray::fromBase64Encoding(Chaine.mid(5).toLatin1(),
                                                           QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        const QJsonArray textes = QJsonDocument::fromJson(octets.decoded).array();
        // The first test catches a decoding error, the second a text that is not an array or holds
        // another number of entries, such as four.
        if (!octets || textes.size() != 5)
            return false;
        Resultat = {textes.at(0).toString(), textes.at(1).toString(), textes.at(2).toString(), textes.at(3).toString(),
                    textes.at(4).toString()};
        return true;
    }

    const QList<std::pair<QString, TZUBChaineCnxAES128>> FChaines;
    const std::shared_ptr<TPlateformeFactice> FPlateforme;
    TEchecFactice FErreur;
};

// Marked as not returning because its callers go on as if the value just checked were good, with
// no return after the call.
[[noreturn]] void ScenarioIncorrect(const QString& Fichier, const QString& Raison)
{
    throw std::runtime_error(
        QStringLiteral("Scénario de la plateforme client \"%1\" incorrect : %2").arg(Fichier, Raison).toStdString());
}

TServeurUqaFactice LireServeur(const QString& Fichier, const QJsonValue& Valeur, int Numero)
{
    const QJsonObject objet = Valeur.toObject();
    const QString champs[] = {QStringLiteral("adresse"), QStringLiteral("utilisateur"), QStringLiteral("motDePasse")};
    for (const QString& champ : champs) {
        // The three fields must be there as text, so a password written as a number is refused
        // rather than converted; an empty text is accepted.
        if (!objet.value(champ).isString())
            ScenarioIncorrect(Fichier, QStringLiteral("serveur %1, champ \"%2\" manquant ou non textuel")
                                           .arg(QString::number(Numero), champ));
    }
    TServeurUqaFactice serveur;
    // The indices follow the order of champs above: 0 is the address, 1 the user, 2 the password.
    serveur.Adresse = objet.value(champs[0]).toString();
    serveur.Utilisateur = objet.value(champs[1]).toString();
    serveur.MotDePasse = objet.value(champs[2]).toString();
    // A server that does not say what it is counts as MariaDB.
    serveur.MariaDb = objet.value(QStringLiteral("mariadb")).toBool(true);
    return serveur;
}

QString Texte(const QJsonObject& Objet, const char* Nom)
{
    // More lenient than isString: 12 gives "12" and true gives "true", while a missing field gives
    // an empty text and no error.
    return Objet.value(QLatin1String(Nom)).toVariant().toString();
}

void LirePlateforme(const QJsonObject& Racine, TPlateformeFactice& Plateforme)
{
    // The platform's database answers unless the scenario says otherwise, so that only tests of a
    // breakdown have to mention it.
    Plateforme.MySqlAccessible = Racine.value(QStringLiteral("mysqlAccessible")).toBool(true);
    Plateforme.CollaborateurFenetre = Texte(Racine, "fenetre");
    Plateforme.ServeurFenetreMaintenance = Texte(Racine, "fenetreMaintenance");
    // An empty name means that no journal file is written.
    Plateforme.FichierJournal = Texte(Racine, "journal");
    // A missing key reads as an empty array, here and in the loops below, so a scenario gives only
    // the parts it needs.
    for (const QJsonValue& valeur : Racine.value(QStringLiteral("collaborateurs")).toArray()) {
        const QJsonObject objet = valeur.toObject();
        TCollaborateurFactice collaborateur;
        collaborateur.Collaborateur.Code = Texte(objet, "code");
        collaborateur.Collaborateur.Nom = Texte(objet, "nom");
        collaborateur.Collaborateur.Prenom = Texte(objet, "prenom");
        collaborateur.Collaborateur.CodeSecuCompta = Texte(objet, "codeSecuCompta");
        collaborateur.Collaborateur.MotpasseCrypte = Texte(objet, "motDePasseCrypte");
        for (const QJsonValue& securite : objet.value(QStringLiteral("securites")).toArray())
            collaborateur.Collaborateur.Securites << TSecuriteUqa{securite.toString()};
        collaborateur.MotDePasse = Texte(objet, "motDePasse");
        Plateforme.Collaborateurs << collaborateur;
    }
    for (const QJsonValue& valeur : Racine.value(QStringLiteral("cabinetsAutorises")).toArray()) {
        const QJsonObject objet = valeur.toObject();
        Plateforme.CabinetsAutorises << CabinetAutoriseFactice(Texte(objet, "code"), Texte(objet, "nom"),
                                                               Texte(objet, "codeProductionCompta"));
    }
    const QJsonObject listes = Racine.value(QStringLiteral("listes")).toObject();
    // The keys must be written as Appel builds them, for instance
    // "getNbDossierAutorisesProduction(2, S1)"; a key spelled otherwise is loaded without
    // complaint and never found.
    for (auto it = listes.begin(); it != listes.end(); ++it)
        Plateforme.Listes.insert(it.key(), it.value().toVariant().toStringList());
    const QJsonObject reponses = Racine.value(QStringLiteral("reponses")).toObject();
    for (auto it = reponses.begin(); it != reponses.end(); ++it)
        Plateforme.Reponses.insert(it.key(), it.value().toVariant().toString());
    Plateforme.BasesNomades = Racine.value(QStringLiteral("basesNomades")).toVariant().toStringList();
    for (const QJsonValue& valeur : Racine.value(QStringLiteral("societes")).toArray()) {
        const QJsonObject objet = valeur.toObject();
        TZUBSociete societe;
        societe.Code = Texte(objet, "code");
        societe.Nom = Texte(objet, "nom");
        // Each firm is kept in three forms: the raw object for CreerSocieteFactice, the short
        // record for LirePresenceCabinet, and the environment, found by code, for
        // RecupererEnvironnementParSociete.
        Plateforme.SocietesProduction << objet;
        TZUBEnvironnement environnement;
        environnement.Numero = Texte(objet, "numero");
        environnement.CodeCabCompta = Texte(objet, "cabCompta");
        environnement.CodeCabPaie = Texte(objet, "cabPaie");
        Plateforme.Societes << societe;
        Plateforme.EnvironnementsSocietes.insert(societe.Code, environnement);
    }
}

} // namespace

// The journal file is written whole when the library goes (wrappers a program never freed may
// still share the platform); one that cannot be written is said on the error output, the only
// place left when the program ends.
TBibliothequeUqaClientFactice::~TBibliothequeUqaClientFactice()
{
    // No file was asked for, so the journal stays in memory only.
    if (FPlateforme->FichierJournal.isEmpty()) return;
    QFile fichier(FPlateforme->FichierJournal);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "Journal de la plateforme factice non écrit : %s\n", qPrintable(fichier.errorString()));
        return;
    }
    // One call per line, in the order made, as UTF-8. A wrapper that is still alive can add to the
    // journal after this, but those calls are not in the file.
    for (const QString& ligne : FPlateforme->Journal) fichier.write(ligne.toUtf8() + '\n');
}

std::unique_ptr<TBibliothequeUqaClientFactice> TBibliothequeUqaClientFactice::ChargerScenario(const QString& Fichier)
{
    QFile fichier(Fichier);
    if (!fichier.open(QIODevice::ReadOnly))
        ScenarioIncorrect(Fichier, fichier.errorString());
    QJsonParseError erreur;
    const QJsonDocument document = QJsonDocument::fromJson(fichier.readAll(), &erreur);
    // An array is valid JSON too, so the top level has to be checked apart from the syntax; the
    // message gives the position only for a syntax error.
    if (erreur.error != QJsonParseError::NoError || !document.isObject())
        ScenarioIncorrect(Fichier, erreur.error != QJsonParseError::NoError
                                       ? QStringLiteral("%1 (position %2)")
                                             .arg(erreur.errorString(), QString::number(erreur.offset))
                                       : QStringLiteral("un objet JSON est attendu"));
    const QJsonObject racine = document.object();
    auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
    // With "joignable" false the load goes on as usual, but the Creer methods then give null.
    bibliotheque->SetJoignable(racine.value(QStringLiteral("joignable")).toBool(true));
    // The account as a whole may be missing, which makes GetCompteZUBSys throw; half an account is
    // an error in the scenario.
    if (racine.contains(QStringLiteral("compteSysteme"))) {
        const QJsonObject compte = racine.value(QStringLiteral("compteSysteme")).toObject();
        if (!compte.value(QStringLiteral("login")).isString() || !compte.value(QStringLiteral("motDePasse")).isString())
            ScenarioIncorrect(Fichier, QStringLiteral("compte système incomplet"));
        bibliotheque->SetCompteSysteme(compte.value(QStringLiteral("login")).toString(),
                                       compte.value(QStringLiteral("motDePasse")).toString());
    }
    const QJsonArray serveurs = racine.value(QStringLiteral("serveurs")).toArray();
    // Servers are numbered from 1 in the messages: the first entry of the array is "serveur 1".
    for (int i = 0; i < serveurs.size(); ++i)
        bibliotheque->AjouterServeur(LireServeur(Fichier, serveurs.at(i), i + 1));
    // The readers all add to the same platform. This one sets the name of the journal file, so if
    // a later one throws, the destructor of the half-filled library still writes that file.
    LirePlateforme(racine, bibliotheque->Plateforme());
    LireDossiersFactices(racine, bibliotheque->Plateforme());
    LireGedFactice(racine, bibliotheque->Plateforme());
    LireBoxvaneFactice(racine, bibliotheque->Plateforme());
    LireZeqFactice(racine, bibliotheque->Plateforme());
    LireOutilsSqlFactice(racine, bibliotheque->Plateforme());
    LirePaieFactice(racine, bibliotheque->Plateforme());
    LireProductionFactice(racine, bibliotheque->Plateforme());
    return bibliotheque;
}

std::unique_ptr<TIConnexion> TBibliothequeUqaClientFactice::CreerConnexion()
{
    // An unreachable library gives null without looking at scripted failures; the other Creer
    // methods keep this order, so null and an exception remain two distinct outcomes.
    if (!FJoignable)
        return nullptr;
    VerifierConstruction(TIConnexion::NomClasse);
    // Counted after the check, so a construction that throws is not a connection created.
    ++FNbConnexionsCreees;
    return std::make_unique<TConnexionFactice>(FServeurs, FAvecCompteSysteme, FCompteSysteme, FPlateforme);
}

std::unique_ptr<TZUBERPBase> TBibliothequeUqaClientFactice::CreerERP()
{
    if (!FJoignable)
        return nullptr;
    VerifierConstruction(TZUBERPBase::NomClasse);
    // The registered strings are copied into the object; those added to the library afterwards are
    // not known to it.
    return std::make_unique<TERPFactice>(FChaines, FPlateforme);
}

std::unique_ptr<ZUBGed> TBibliothequeUqaClientFactice::CreerGed()
{
    if (!FJoignable)
        return nullptr;
    VerifierConstruction(ZUBGed::NomClasse);
    // The object shares the platform with the library, so the journal and the Ged counter go on
    // from one object to the next.
    return CreerGedFactice(FPlateforme);
}

std::unique_ptr<ZUBAvancement> TBibliothequeUqaClientFactice::CreerAvancement()
{
    if (!FJoignable)
        return nullptr;
    VerifierConstruction(ZUBAvancement::NomClasse);
    return CreerAvancementFactice(FPlateforme);
}

std::unique_ptr<ZUBBoxvane> TBibliothequeUqaClientFactice::CreerBoxvane()
{
    if (!FJoignable)
        return nullptr;
    VerifierConstruction(ZUBBoxvane::NomClasse);
    return CreerBoxvaneFactice(FPlateforme);
}

std::unique_ptr<TLiaisonZEQ> TBibliothequeUqaClientFactice::CreerLiaisonZEQ()
{
    if (!FJoignable)
        return nullptr;
    VerifierConstruction(TLiaisonZEQ::NomClasse);
    return CreerLiaisonZEQFactice(FPlateforme);
}

std::unique_ptr<ZUBOutilsSql> TBibliothequeUqaClientFactice::CreerOutilsSql()
{
    if (!FJoignable)
        return nullptr;
    VerifierConstruction(ZUBOutilsSql::NomClasse);
    return CreerOutilsSqlFactice(FPlateforme);
}

std::unique_ptr<ZUBPaie> TBibliothequeUqaClientFactice::CreerPaie()
{
    if (!FJoignable)
        return nullptr;
    VerifierConstruction(ZUBPaie::NomClasse);
    return CreerPaieFactice(FPlateforme);
}

std::unique_ptr<UqaZUBPaie> TBibliothequeUqaClientFactice::CreerUqaZUBPaie()
{
    if (!FJoignable)
        return nullptr;
    VerifierConstruction(UqaZUBPaie::NomClasse);
    return CreerUqaZUBPaieFactice(FPlateforme);
}

std::unique_ptr<ZUBProduction> TBibliothequeUqaClientFactice::CreerServiceProduction()
{
    if (!FJoignable)
        return nullptr;
    VerifierConstruction(ZUBProduction::NomClasse);
    return CreerProductionFactice(FPlateforme);
}

std::unique_ptr<TZUBWSASPOne> TBibliothequeUqaClientFactice::CreerWSASPOne()
{
    if (!FJoignable)
        return nullptr;
    VerifierConstruction(TZUBWSASPOne::NomClasse);
    return CreerWSASPOneFactice(FPlateforme);
}

std::unique_ptr<TDossierClient> TBibliothequeUqaClientFactice::CreerDossierClient()
{
    if (!FJoignable)
        return nullptr;
    VerifierConstruction(TDossierClient::NomClasse);
    return CreerDossierClientFactice(FPlateforme);
}

void TBibliothequeUqaClientFactice::VerifierConstruction(const char* Classe) const
{
    // A construction fails when the scenario scripts a failure under the class name followed by
    // ".Create". It must throw, since null already stands for an unreachable library.
    if (const TEchecFactice* echec = FPlateforme->Echec(QLatin1String(Classe) + QStringLiteral(".Create")))
        throw std::runtime_error(echec->Complet.toStdString());
}

TZUBSociete CabinetAutoriseFactice(const QString& Code, const QString& Nom, const QString& CodeProductionCompta)
{
    // Only three fields are filled; the others keep the default values of TZUBSociete.
    TZUBSociete societe;
    societe.Code = Code;
    societe.Nom = Nom;
    societe.CodeProductionCompta = CodeProductionCompta;
    return societe;
}

TSchemasFactices::~TSchemasFactices() = default;

// Refuses whatever it is given. The text goes to Erreur, which is the connection's FErreur when
// the call comes from there, so the program reads it as an ordinary failure.
bool TSchemasFactices::CreerUtilisateur(const TServeurUqaFactice&, const QString&, const QString&, QString& Erreur)
{
    Erreur = QStringLiteral("La création d'utilisateurs n'est pas disponible.");
    return false;
}

void DefinirSchemasFactices(std::unique_ptr<TSchemasFactices> Schemas)
{
    // Takes ownership and destroys the engine installed before; passing null removes it, and the
    // database members then answer that database management is not available.
    SchemasInstalles() = std::move(Schemas);
}

TSchemasFactices* SchemasFactices()
{
    // Lent, not given: the pointer is null when no engine is installed and must not be used after
    // the next DefinirSchemasFactices.
    return SchemasInstalles().get();
}
