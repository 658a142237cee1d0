// The payroll services of the scriptable stand-in: the collaborators of the scenario log in, the
// payroll's dossiers are selected, databases created and models saved are remembered, every call
// journaled ("ZUBPaie.<call>", "UqaZUBPaie.<call>"), every member's failure scriptable.
#include "UqaClientFactice.h"
#include "UqaPaie.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QVariant>

namespace {

// What both services share: log-in against the scenario's collaborators, dossier selection,
// journal and error texts.
class TServicePaieFactice {
public:
    // Classe becomes the prefix of the journal lines, which keeps the two services apart there.
    // Echec receives the member name alone, so a failure scripted for "Connect" is looked up the
    // same way whichever service is called.
    TServicePaieFactice(std::shared_ptr<TPlateformeFactice> Plateforme, const char* Classe)
        : FPlateforme(std::move(Plateforme)), FClasse(QLatin1String(Classe))
    {
    }

    // Journals the call and takes the member's scripted failure, if any.
    bool Reussir(const QString& Membre, const QString& Appel)
    {
        // The line is written before the failure is looked up, so a call that fails still shows in
        // the journal. Without a failure FErreur is emptied, which keeps the texts of an earlier
        // call from being read as this one's.
        FPlateforme->Journal << FClasse + QLatin1Char('.') + Appel;
        const TEchecFactice* echec = FPlateforme->Echec(Membre);
        FErreur = echec ? *echec : TEchecFactice{};
        return !echec;
    }
    // Returns false so that a caller can set the error and give up in one statement. It has to
    // come after Reussir, which overwrites FErreur.
    bool Refuser(const QString& Court, const QString& Complet)
    {
        FErreur = {Court, Complet};
        return false;
    }
    // Compares the code without case and the password exactly: a collaborator "DUP" with password
    // "x1" gets in as "dup" and "x1", but not with "X1". It writes nothing to the journal; the
    // callers do that through Reussir beforehand.
    bool Connecter(const QString& User, const QString& Password)
    {
        for (const TCollaborateurFactice& c : FPlateforme->Collaborateurs)
            if (c.Collaborateur.Code.compare(User, Qt::CaseInsensitive) == 0 && c.MotDePasse == Password)
                return true;
        return Refuser(QStringLiteral("Connexion refusée"),
                       QStringLiteral("Connexion refusée pour le collaborateur \"%1\" sur la paie.").arg(User));
    }
    bool SetCodeDossier(const QString& Code)
    {
        if (!Reussir(QStringLiteral("SetCodeDossier"), QStringLiteral("SetCodeDossier(%1)").arg(Code)))
            return false;
        if (!FPlateforme->Paie.Dossiers.contains(Code))
            return Refuser(QStringLiteral("Dossier inconnu"), QStringLiteral("Le dossier \"%1\" est inconnu de la paie.").arg(Code));
        // Set only once both checks have passed, so a refused code leaves the previously selected
        // dossier in place.
        FDossier = Code;
        return true;
    }
    void Liberer(const QString& Objet) { FPlateforme->Journal << QStringLiteral("libéré ") + Objet; }

    const std::shared_ptr<TPlateformeFactice> FPlateforme;
    const QString FClasse;
    TEchecFactice FErreur;
    // Empty until SetCodeDossier succeeds. It goes into the keys of web users and of dossier and
    // contract models, and into the names of created databases, so the selection has to come
    // before those calls. It belongs to one service instance, whereas the data it points into is
    // shared through the platform.
    QString FDossier;
};

// Forwards the ZUBPaie interface to a TServicePaieFactice member, which holds the error and the
// selected dossier between calls.
class TZUBPaieFactice : public ZUBPaie {
public:
    explicit TZUBPaieFactice(std::shared_ptr<TPlateformeFactice> Plateforme) : F(std::move(Plateforme), "ZUBPaie") {}

    bool Connect(const QString& User, const QString& Pass, const QString& Serveur, const QString& Base) override
    {
        // The order of the two operands matters: after a scripted failure Connecter is not run, so
        // its refusal cannot replace the scripted texts. The password is left out of the journaled
        // call.
        return F.Reussir(QStringLiteral("Connect"), QStringLiteral("Connect(%1, %2, %3)").arg(User, Serveur, Base))
               && F.Connecter(User, Pass);
    }
    // The result is dropped because there is nothing to return, but a scripted failure can still
    // be read through GetMessageErreur.
    void Deconnect() override { F.Reussir(QStringLiteral("Deconnect"), QStringLiteral("Deconnect")); }
    void SupprimerConnexionsEnAttente() override
    {
        F.Reussir(QStringLiteral("SupprimerConnexionsEnAttente"), QStringLiteral("SupprimerConnexionsEnAttente"));
    }
    bool SetCodeDossier(const QString& Sadrcode) override { return F.SetCodeDossier(Sadrcode); }
    bool isWebUser(const QString& EmpCodePaie) override
    {
        // The scenario lists web users as dossier, slash, employee: with "D01" selected, "E7" is
        // searched as "D01/E7". An employee who is not listed gives false with empty error texts.
        return F.Reussir(QStringLiteral("isWebUser"), QStringLiteral("isWebUser(%1)").arg(EmpCodePaie))
               && F.FPlateforme->Paie.UtilisateursWeb.contains(F.FDossier + QLatin1Char('/') + EmpCodePaie);
    }
    QString GetMessageErreur() const override { return F.FErreur.Court; }
    QString GetMessageErreurComplet() const override { return F.FErreur.Complet; }
    bool DefinirFichierTrace(const QString& Fichier, bool Reinitialiser) override
    {
        return DefinirTraceFactice(*F.FPlateforme, "ZUBPaie", Fichier, Reinitialiser);
    }

private:
    TServicePaieFactice F;
};

// Journals its own destruction, which shows when the caller let go of the document. The shared
// pointer keeps the platform alive for that last line even if the service is destroyed first.
class TDocumentFactice : public ZUBDocument {
public:
    explicit TDocumentFactice(std::shared_ptr<TPlateformeFactice> Plateforme) : FPlateforme(std::move(Plateforme)) {}
    ~TDocumentFactice() override { FPlateforme->Journal << QStringLiteral("libéré ZUBDocument"); }

private:
    const std::shared_ptr<TPlateformeFactice> FPlateforme;
};

// Follows the same release rule as TDocumentFactice: the journal line appears when the owner of
// the returned pointer destroys it.
class TParametresFactice : public ZUBPaieParametres {
public:
    explicit TParametresFactice(std::shared_ptr<TPlateformeFactice> Plateforme) : FPlateforme(std::move(Plateforme)) {}
    ~TParametresFactice() override { FPlateforme->Journal << QStringLiteral("libéré ZUBPaieParametres"); }

private:
    const std::shared_ptr<TPlateformeFactice> FPlateforme;
};

// Adds the connection flag, parameters, documents and models to the shared log-in and dossier
// handling. Being connected is not a condition here: FConnecte is read by estConnecte alone, and
// the other members answer without it.
class TUqaZUBPaieFactice : public UqaZUBPaie {
public:
    explicit TUqaZUBPaieFactice(std::shared_ptr<TPlateformeFactice> Plateforme) : F(std::move(Plateforme), "UqaZUBPaie") {}

    bool estConnecte() const override { return FConnecte; }
    void Connect(const QString& Serveur, const QString& Base, const QString& User, const QString& Password,
                 const QString& CodeEnv) override
    {
        // The outcome is read through estConnecte and the error texts, since nothing is returned.
        // The flag is assigned in both cases, so a failed second Connect also ends an earlier
        // connection.
        FConnecte = F.Reussir(QStringLiteral("Connect"), QStringLiteral("Connect(%1, %2, %3, %4)").arg(Serveur, Base, User, CodeEnv))
                    && F.Connecter(User, Password);
    }
    void Deconnect() override
    {
        F.Reussir(QStringLiteral("Deconnect"), QStringLiteral("Deconnect"));
        // Cleared even when a failure is scripted for Deconnect.
        FConnecte = false;
    }
    void SupprimerConnexionsEnAttente() override
    {
        F.Reussir(QStringLiteral("SupprimerConnexionsEnAttente"), QStringLiteral("SupprimerConnexionsEnAttente"));
    }
    bool SetCodeDossier(const QString& Sadrcode) override { return F.SetCodeDossier(Sadrcode); }
    bool creeMajBaseZUBPaie(const QString& PeriodeSurCreation) override
    {
        if (!F.Reussir(QStringLiteral("creeMajBaseZUBPaie"), QStringLiteral("creeMajBaseZUBPaie(%1)").arg(PeriodeSurCreation)))
            return false;
        // With dossier "D01" and period "012024" this adds "D01(012024)". There is no test for an
        // existing entry, so a second identical call adds a second one.
        F.FPlateforme->Paie.BasesPaie << QStringLiteral("%1(%2)").arg(F.FDossier, PeriodeSurCreation);
        return true;
    }
    std::unique_ptr<ZUBPaieParametres> RecupererParametres(const QString& CodeCabinet) override
    {
        const auto trouve = F.FPlateforme->Paie.Parametres.constFind(CodeCabinet);
        // An unknown cabinet and a scripted failure both return null; only the failure can leave
        // error texts, as Reussir clears them otherwise.
        if (!F.Reussir(QStringLiteral("RecupererParametres"), QStringLiteral("RecupererParametres(%1)").arg(CodeCabinet))
            || trouve == F.FPlateforme->Paie.Parametres.constEnd())
            return nullptr;
        auto parametres = std::make_unique<TParametresFactice>(F.FPlateforme);
        // The positions follow the order in which LirePaieFactice fills the list: dossiers,
        // communs, calcul. Changing the order on one side only would swap the addresses.
        parametres->AdresseServeurDossiers = trouve->value(0);
        parametres->AdresseServeurCommuns = trouve->value(1);
        parametres->AdresseServiceCalcul = trouve->value(2);
        return parametres;
    }
    std::optional<QStringList> GetDocumentsCritereCTTZUBPAIE(const ZUBFiltreCritere& Filtre) override
    {
        return Documents(QStringLiteral("GetDocumentsCritereCTTZUBPAIE(%1)").arg(Criteres(Filtre)));
    }
    std::optional<QStringList> GetDocumentDaaIdAvecCritereCTTZUBPAIE(const ZUBFiltreCritere& Filtre, int IdContrat) override
    {
        // The number is turned into text so that both values go into one arg call, which replaces
        // the markers in a single pass. With chained calls, a "%1" inside a criterion would itself
        // be replaced.
        return Documents(QStringLiteral("GetDocumentDaaIdAvecCritereCTTZUBPAIE(%1, %2)")
                             .arg(Criteres(Filtre), QString::number(IdContrat)));
    }
    QString RecupererArbogedidRetoursCRMs() override { return Dossier(QStringLiteral("RecupererArbogedidRetoursCRMs")); }
    QString RecupererArbogedIdDSNADeposer() override { return Dossier(QStringLiteral("RecupererArbogedIdDSNADeposer")); }
    QString RecupererArbogedIdDSNHistoDepot() override { return Dossier(QStringLiteral("RecupererArbogedIdDSNHistoDepot")); }
    std::unique_ptr<ZUBDocument> RecupererModeleDossier(const QString& IdentifiantModele, const QString& PaieModele) override
    {
        return Modele(QStringLiteral("RecupererModeleDossier(%1, %2)").arg(IdentifiantModele, PaieModele),
                      CleModele(PaieModele, F.FDossier, IdentifiantModele));
    }
    std::unique_ptr<ZUBDocument> RecupererModeleCabinet(int AdrIdDossierCabinet, const QString& IdentifiantModele,
                                                        const QString& PaieModele) override
    {
        // The cabinet number takes the place of the dossier in the key, so no dossier needs to be
        // selected.
        return Modele(QStringLiteral("RecupererModeleCabinet(%1, %2, %3)")
                          .arg(QString::number(AdrIdDossierCabinet), IdentifiantModele, PaieModele),
                      CleModele(PaieModele, QString::number(AdrIdDossierCabinet), IdentifiantModele));
    }
    std::unique_ptr<ZUBDocument> RecupererModeleContrat(const QString& IdentifiantModele, int IdContrat,
                                                        const QString& PaieModele) override
    {
        // The contract number is appended to the identifier: model "BULL" for contract 42 is
        // searched as "BULL/42" under the selected dossier. There is no fallback to the dossier's
        // own "BULL".
        return Modele(QStringLiteral("RecupererModeleContrat(%1, %2, %3)")
                          .arg(IdentifiantModele, QString::number(IdContrat), PaieModele),
                      CleModele(PaieModele, F.FDossier, IdentifiantModele + QLatin1Char('/') + QString::number(IdContrat)));
    }
    void SauverModeleDossier(const QString& IdentifiantModele, const QString& Fichier, const QString& PaieModele) override
    {
        // The key must be built exactly as in RecupererModeleDossier, or the saved model would not
        // be found again; the cabinet and contract pairs follow the same rule.
        Sauver(QStringLiteral("SauverModeleDossier(%1, %2, %3)").arg(IdentifiantModele, Fichier, PaieModele),
               CleModele(PaieModele, F.FDossier, IdentifiantModele), Fichier);
    }
    void SauverModeleCabinet(int AdrIdDossierCabinet, const QString& IdentifiantModele, const QString& Fichier,
                             const QString& PaieModele) override
    {
        Sauver(QStringLiteral("SauverModeleCabinet(%1, %2, %3, %4)")
                   .arg(QString::number(AdrIdDossierCabinet), IdentifiantModele, Fichier, PaieModele),
               CleModele(PaieModele, QString::number(AdrIdDossierCabinet), IdentifiantModele), Fichier);
    }
    void SauverModeleContrat(const QString& IdentifiantModele, const QString& Fichier, int IdContrat,
                             const QString& PaieModele) override
    {
        Sauver(QStringLiteral("SauverModeleContrat(%1, %2, %3, %4)")
                   .arg(IdentifiantModele, Fichier, QString::number(IdContrat), PaieModele),
               CleModele(PaieModele, F.FDossier, IdentifiantModele + QLatin1Char('/') + QString::number(IdContrat)), Fichier);
    }
    bool ValiderTokenAsync(const QString& Token) override
    {
        // A token that is not listed is refused with empty error texts.
        return F.Reussir(QStringLiteral("ValiderTokenAsync"), QStringLiteral("ValiderTokenAsync(%1)").arg(Token))
               && F.FPlateforme->Paie.Jetons.contains(Token);
    }
    QString TelechargerDocumentsEtabOndal(int IdEtab, int PlanClass) override
    {
        // Establishment 5 with plan 12 gives "5/12", the form the scenario's keys must have. An
        // unknown key returns an empty string just as a failure does, so only the error texts can
        // tell them apart.
        const QString cle = QStringLiteral("%1/%2").arg(QString::number(IdEtab), QString::number(PlanClass));
        return F.Reussir(QStringLiteral("TelechargerDocumentsEtabOndal"),
                         QStringLiteral("TelechargerDocumentsEtabOndal(%1, %2)")
                             .arg(QString::number(IdEtab), QString::number(PlanClass)))
                   ? F.FPlateforme->Paie.Telechargements.value(cle)
                   : QString();
    }
    QString GetMessageErreur() const override { return F.FErreur.Court; }
    QString GetMessageErreurComplet() const override { return F.FErreur.Complet; }
    bool DefinirFichierTrace(const QString& Fichier, bool Reinitialiser) override
    {
        return DefinirTraceFactice(*F.FPlateforme, "UqaZUBPaie", Fichier, Reinitialiser);
    }

private:
    // Gives the criteria a readable form for the journal: ETAB with 3 and MOIS with 05 become
    // "ETAB=3;MOIS=05", in the order of the container. An empty filter gives an empty string.
    static QString Criteres(const ZUBFiltreCritere& Filtre)
    {
        QStringList criteres;
        for (const auto& [code, valeur] : Filtre.Criteres)
            criteres << code + QLatin1Char('=') + valeur;
        return criteres.join(QLatin1Char(';'));
    }
    // Level "N1", owner "D01" and identifier "BULL" give "N1/D01/BULL". Reading, saving and the
    // scenario's "modeles" all depend on this form.
    static QString CleModele(const QString& Niveau, const QString& Proprietaire, const QString& Identifiant)
    {
        return Niveau + QLatin1Char('/') + Proprietaire + QLatin1Char('/') + Identifiant;
    }
    // The criteria appear in the journal but do not filter: whatever they are, the scenario's
    // whole list comes back. No value means a failure or a scenario without "documents", while an
    // empty list is a valid answer.
    std::optional<QStringList> Documents(const QString& Appel)
    {
        // The member name is cut from the journaled text at the first parenthesis, so the failure
        // lookup and the journal share one string.
        if (!F.Reussir(Appel.left(Appel.indexOf(u'(')), Appel) || !F.FPlateforme->Paie.AvecDocuments)
            return std::nullopt;
        return F.FPlateforme->Paie.Documents;
    }
    // The member name serves three times: as journal text, as name for the scripted failure and as
    // key in Arboged. The scenario's "arboged" keys must therefore be these method names.
    QString Dossier(const QString& Membre)
    {
        return F.Reussir(Membre, Membre) ? F.FPlateforme->Paie.Arboged.value(Membre) : QString();
    }
    // Returns null for an unknown key as well as for a scripted failure; the first leaves the
    // error texts empty.
    std::unique_ptr<ZUBDocument> Modele(const QString& Appel, const QString& Cle)
    {
        const auto trouve = F.FPlateforme->Paie.Modeles.constFind(Cle);
        if (!F.Reussir(Appel.left(Appel.indexOf(u'(')), Appel) || trouve == F.FPlateforme->Paie.Modeles.constEnd())
            return nullptr;
        auto document = std::make_unique<TDocumentFactice>(F.FPlateforme);
        document->ArbogedId = QStringLiteral("MODELES");
        document->DaaId = Cle;
        // Only the name is taken from the stored path, "modeles/bull.rtf" giving "bull.rtf". The
        // file is not opened, so it does not have to exist.
        document->DocNom = QFileInfo(*trouve).fileName();
        // Comes from the platform, not from the user given to this service's Connect.
        document->CodeCollab = F.FPlateforme->CollaborateurConnecte;
        return document;
    }
    // Remembers the path, not the content, under the key that Modele searches. After a scripted
    // failure nothing is stored, and the caller can learn of it only from the error texts.
    void Sauver(const QString& Appel, const QString& Cle, const QString& Fichier)
    {
        if (F.Reussir(Appel.left(Appel.indexOf(u'(')), Appel))
            F.FPlateforme->Paie.Modeles.insert(Cle, Fichier);
    }

    TServicePaieFactice F;
    bool FConnecte = false;
};

} // namespace

std::unique_ptr<ZUBPaie> CreerPaieFactice(std::shared_ptr<TPlateformeFactice> Plateforme)
{
    return std::make_unique<TZUBPaieFactice>(std::move(Plateforme));
}

std::unique_ptr<UqaZUBPaie> CreerUqaZUBPaieFactice(std::shared_ptr<TPlateformeFactice> Plateforme)
{
    return std::make_unique<TUqaZUBPaieFactice>(std::move(Plateforme));
}

// Missing keys read as empty objects, lists or strings, so a scenario needs to give only what it
// uses. Lists are replaced but maps are added to, so reading a second scenario into the same
// platform would keep the map entries of the first.
void LirePaieFactice(const QJsonObject& Racine, TPlateformeFactice& Plateforme)
{
    const QJsonObject paie = Racine.value(QStringLiteral("paie")).toObject();
    TPaieFactice& p = Plateforme.Paie;
    p.Dossiers = paie.value(QStringLiteral("dossiers")).toVariant().toStringList();
    p.UtilisateursWeb = paie.value(QStringLiteral("utilisateursWeb")).toVariant().toStringList();
    const QJsonObject parametres = paie.value(QStringLiteral("parametres")).toObject();
    for (auto it = parametres.begin(); it != parametres.end(); ++it) {
        const QJsonObject objet = it.value().toObject();
        // An address that is absent becomes an empty string, and the cabinet is still known:
        // RecupererParametres then returns an object with that field empty.
        p.Parametres.insert(it.key(), {objet.value(QStringLiteral("adresseServeurDossiers")).toString(),
                                       objet.value(QStringLiteral("adresseServeurCommuns")).toString(),
                                       objet.value(QStringLiteral("adresseServiceCalcul")).toString()});
    }
    const QJsonObject arboged = paie.value(QStringLiteral("arboged")).toObject();
    for (auto it = arboged.begin(); it != arboged.end(); ++it)
        p.Arboged.insert(it.key(), it.value().toString());
    // Presence is kept apart from content: "documents": [] makes the document calls return an
    // empty list, while leaving the key out makes them return no value.
    p.AvecDocuments = paie.contains(QStringLiteral("documents"));
    p.Documents = paie.value(QStringLiteral("documents")).toVariant().toStringList();
    p.Jetons = paie.value(QStringLiteral("jetons")).toVariant().toStringList();
    const QJsonObject telechargements = paie.value(QStringLiteral("telechargements")).toObject();
    for (auto it = telechargements.begin(); it != telechargements.end(); ++it)
        p.Telechargements.insert(it.key(), it.value().toString());
    // Preloads models as if they had been saved; the keys must already have the form built by
    // CleModele.
    const QJsonObject modeles = paie.value(QStringLiteral("modeles")).toObject();
    for (auto it = modeles.begin(); it != modeles.end(); ++it)
        p.Modeles.insert(it.key(), it.value().toString());
}
