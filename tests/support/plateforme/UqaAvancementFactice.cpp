// The progress dashboard of the scriptable stand-in: each call is kept as one line, the data
// objects as the properties written ("Code=…; Libelle=…"), and moved to the stored dashboard by
// Applique only, as the platform does; every call is journaled. A scripted failure of Connect,
// SetCodeDossier or Applique is a false answer; of any other member, the library's exception.
#include "UqaAvancement.h"
#include "UqaClientFactice.h"

#include <stdexcept>

namespace {

// Stands in for the progress service by recording calls instead of sending them. The writing
// members go through Garder, which journals the call and adds it to FEnAttente; Applique then
// moves the whole queue to TableauAvancement on the shared platform. Connect, SetCodeDossier and
// Applique go through Reussir, which keeps the texts of a failure in FErreur for the two message
// getters. No order is enforced: a write is queued whether or not Connect or SetCodeDossier came
// before.
class TAvancementFactice : public ZUBAvancement {
public:
    explicit TAvancementFactice(std::shared_ptr<TPlateformeFactice> Plateforme) : FPlateforme(std::move(Plateforme)) {}

    bool Connect(const QString& Utilisateur, const QString&, const QString& Adresse, const QString& NomBase) override
    {
        // The second argument is left out of the journal line, which holds three texts. The form
        // of arg that takes several texts fills the places in one pass, so a "%2" inside the user
        // name is not taken for a place.
        return Reussir(QStringLiteral("Connect"), QStringLiteral("Connect(%1, %2, %3)").arg(Utilisateur, Adresse, NomBase));
    }
    void Deconnect() override { Journaliser(QStringLiteral("Deconnect")); }
    void SupprimerConnexionsEnAttente() override { Journaliser(QStringLiteral("SupprimerConnexionsEnAttente")); }
    bool SetCodeDossier(const QString& CodeDossier) override
    {
        // The scripted failure is looked at first: it refuses even a dossier the scenario knows.
        if (!Reussir(QStringLiteral("SetCodeDossier"), QStringLiteral("SetCodeDossier(%1)").arg(CodeDossier)))
            return false;
        if (FPlateforme->DossiersAvancement.contains(CodeDossier))
            return true;
        // Reussir has just emptied FErreur, so the texts of this refusal must be set after it.
        FErreur = {QStringLiteral("Dossier inconnu"), QStringLiteral("Le dossier \"%1\" est inconnu du tableau d'avancement.").arg(CodeDossier)};
        return false;
    }
    bool AjouteCodeFamille(const AvancementCodeFamille& CodeFamille) override
    {
        Garder(QStringLiteral("AjouteCodeFamille"), CodeFamille.Description());
        return true;
    }
    bool AjouteCode(const AvancementCode& Code) override
    {
        Garder(QStringLiteral("AjouteCode"), Code.Description());
        return true;
    }
    qint32 AjouteValeur(const AvancementValeur& Valeur) override
    {
        Garder(QStringLiteral("AjouteValeur"), Valeur.Description());
        return 0;
    }
    bool AjouteDestinataire(const AvancementValeur& Valeur, const ZUBAvancementSuivi& Suivi) override
    {
        Garder(QStringLiteral("AjouteDestinataire"), Valeur.Description() + QStringLiteral(" | ") + Suivi.Description());
        return true;
    }
    qint32 setAcs(const QString& IdInfent, const QString& Destinataire, qint32 Etat, const QString& Info) override
    {
        // This form of arg takes texts only, hence QString::number for Etat: ("F1", "D1", 2, "ok")
        // is queued as "setAcs(F1, D1, 2, ok)".
        Garder(QStringLiteral("setAcs"), QStringLiteral("%1, %2, %3, %4").arg(IdInfent, Destinataire, QString::number(Etat), Info));
        return 0;
    }
    qint32 setArs(const QString& IdInfent, const QString& Destinataire, qint32 Etat, const QString& Info) override
    {
        Garder(QStringLiteral("setArs"), QStringLiteral("%1, %2, %3, %4").arg(IdInfent, Destinataire, QString::number(Etat), Info));
        return 0;
    }
    bool SupprimerValeur(const AvancementValeur& Valeur) override
    {
        Garder(QStringLiteral("SupprimerValeur"), Valeur.Description());
        return true;
    }
    qint32 SupprimerValeurs(const ZUBAvancementFiltre& Filtre) override
    {
        // A removal is one more line of the queue: values queued earlier stay in it and nothing is
        // counted, so the answer is a fixed 0.
        Garder(QStringLiteral("SupprimerValeurs"), Filtre.Description());
        return 0;
    }
    qint32 SupprimerCode(const AvancementCode& Code) override
    {
        Garder(QStringLiteral("SupprimerCode"), Code.Description());
        return 0;
    }
    qint32 SupprimerCodeFamille(const AvancementCodeFamille& CodeFamille) override
    {
        Garder(QStringLiteral("SupprimerCodeFamille"), CodeFamille.Description());
        return 0;
    }
    bool Applique() override
    {
        // A refused Applique leaves FEnAttente as it is, so a later one still moves the same
        // lines.
        if (!Reussir(QStringLiteral("Applique"), QStringLiteral("Applique")))
            return false;
        FPlateforme->TableauAvancement << FEnAttente;
        FEnAttente.clear();
        return true;
    }
    QString GetMessageErreur() const override { return FErreur.Court; }
    QString GetMessageErreurComplet() const override { return FErreur.Complet; }

private:
    // A failure scripted for this service ("ZUBAvancement.Connect") or for every service ("Connect").
    const TEchecFactice* EchecService(const QString& Membre) const
    {
        // The name that carries the service wins over the bare one when the scenario holds both.
        const TEchecFactice* echec = FPlateforme->Echec(QStringLiteral("ZUBAvancement.") + Membre);
        return echec ? echec : FPlateforme->Echec(Membre);
    }
    void Journaliser(const QString& Appel) { FPlateforme->Journal << QStringLiteral("ZUBAvancement.") + Appel; }
    // Queues the call "Membre(Arguments)" unless the scenario makes the member fail.
    void Garder(const QString& Membre, const QString& Arguments)
    {
        const QString appel = Membre + u'(' + Arguments + u')';
        // Journaled before the failure is looked up: a call that throws is in the journal but not
        // in FEnAttente.
        Journaliser(appel);
        if (const TEchecFactice* echec = EchecService(Membre))
            throw std::runtime_error(echec->Complet.toStdString());
        FEnAttente << appel;
    }
    bool Reussir(const QString& Membre, const QString& Appel)
    {
        Journaliser(Appel);
        const TEchecFactice* echec = EchecService(Membre);
        // Replaces the last error, with empty texts on success. Garder leaves FErreur alone, since
        // its failure travels in the exception.
        FErreur = echec ? *echec : TEchecFactice{};
        return !echec;
    }

    // Shared ownership, so that this object may outlive the library that made it.
    const std::shared_ptr<TPlateformeFactice> FPlateforme;
    // Calls made since the last successful Applique; they are lost if the object goes first.
    QStringList FEnAttente;
    TEchecFactice FErreur;
};

} // namespace

std::unique_ptr<ZUBAvancement> CreerAvancementFactice(std::shared_ptr<TPlateformeFactice> Plateforme)
{
    return std::make_unique<TAvancementFactice>(std::move(Plateforme));
}
