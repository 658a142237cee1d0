// The progress dashboard of the scriptable stand-in: the calls are kept as lines and moved to the
// stored dashboard by Applique only, as the platform does; every call is journaled.
#include "UqaClientFactice.h"

namespace {

// Fixed texts, so a journaled AjouterCode line ends, for example, in "true, false)".
QString Booleen(bool Valeur)
{
    return Valeur ? QStringLiteral("true") : QStringLiteral("false");
}

// Two kinds of calls meet here. Connecter, DefinirCodeDossier and Applique go through Reussir, can
// be scripted to fail and renew FErreur; the additions and deletions go through Garder, which
// cannot fail and leaves FErreur alone. Lines still waiting when the object is destroyed never
// reach the dashboard.
class TAvancementFactice : public TAvancementUqaClient {
public:
    explicit TAvancementFactice(std::shared_ptr<TPlateformeFactice> Plateforme) : FPlateforme(std::move(Plateforme)) {}

    bool Connecter() override { return Reussir(QStringLiteral("Connect"), QStringLiteral("Connect")); }
    bool DefinirCodeDossier(const QString& CodeDossier) override
    {
        // The scripted failure comes before the lookup, so its texts win over "Dossier inconnu"
        // even for an unknown code.
        if (!Reussir(QStringLiteral("DefinirCodeDossier"), QStringLiteral("DefinirCodeDossier(%1)").arg(CodeDossier)))
            return false;
        if (FPlateforme->DossiersAvancement.contains(CodeDossier))
            return true;
        // Written after Reussir, which has just emptied FErreur; the call stays in the journal
        // although the answer is false.
        FErreur = {QStringLiteral("Dossier inconnu"), QStringLiteral("Le dossier \"%1\" est inconnu du tableau d'avancement.").arg(CodeDossier)};
        return false;
    }
    void AjouterFamille(const QString& Code, const QString& Libelle, int Type, int SousType) override
    {
        // The numbers are turned into texts because this form of arg takes only texts. It fills
        // all markers in one pass, so a "%1" inside Libelle is kept as it stands.
        Garder(QStringLiteral("AjouterFamille(%1, %2, %3, %4)")
                   .arg(Code, Libelle, QString::number(Type), QString::number(SousType)));
    }
    void AjouterCode(const QString& CodeFamille, const QString& CodeProd, const QString& Libelle, const QString& Description,
                     bool NicObligatoire, bool JournalObligatoire) override
    {
        Garder(QStringLiteral("AjouterCode(%1, %2, %3, %4, %5, %6)")
                   .arg(CodeFamille, CodeProd, Libelle, Description, Booleen(NicObligatoire), Booleen(JournalObligatoire)));
    }
    void AjouterValeur(const QString& CodeProd, const QString& AAAAMM, const QString& Nic, const QString& Journal, int NbRealise,
                       const QString& DatePrevue, const QString& DateRealisation, const QString& InfentEnvoi, int EtatEnvoiACS,
                       int EtatEnvoiARS, const QString& DestinataireEnvoi, double Montant) override
    {
        // Twelve values are split over two templates, nine then three, the second numbering its
        // markers from %1 again. Each half is filled before the two are joined. Montant gets two
        // decimals: 12.5 is written "12.50".
        Garder(QStringLiteral("AjouterValeur(%1, %2, %3, %4, %5, %6, %7, %8, %9, ")
                   .arg(CodeProd, AAAAMM, Nic, Journal, QString::number(NbRealise), DatePrevue, DateRealisation, InfentEnvoi,
                        QString::number(EtatEnvoiACS))
               + QStringLiteral("%1, %2, %3)").arg(QString::number(EtatEnvoiARS), DestinataireEnvoi,
                                                   QStringLiteral("%1").arg(Montant, 0, 'f', 2)));
    }
    void SupprimerValeurs(const QString& CodeFamille, const QString& CodeProd, const QString& Debut, const QString& Fin) override
    {
        Garder(QStringLiteral("SupprimerValeurs(%1, %2, %3, %4)").arg(CodeFamille, CodeProd, Debut, Fin));
    }
    void SupprimerValeur(const QString& CodeProd) override { Garder(QStringLiteral("SupprimerValeur(%1)").arg(CodeProd)); }
    bool Applique() override
    {
        // After a scripted failure the lines keep waiting, and the next successful Applique stores
        // them with those added since.
        if (!Reussir(QStringLiteral("Applique"), QStringLiteral("Applique")))
            return false;
        FPlateforme->TableauAvancement << FEnAttente;
        // Without this, a second Applique would store the same lines again.
        FEnAttente.clear();
        return true;
    }
    // Read from the shared platform, apart from FErreur: a failure met by this object adds nothing
    // to the list.
    QStringList ListeErreurs() const override { return FPlateforme->ErreursAvancement; }
    QString GetMessageErreur() const override { return FErreur.Court; }
    QString GetMessageErreurComplet() const override { return FErreur.Complet; }

private:
    // The class prefix goes to the journal only; waiting lines, and so the stored dashboard, do
    // not carry it.
    void Journaliser(const QString& Appel) { FPlateforme->Journal << QStringLiteral("TAvancementUqaClient.") + Appel; }
    void Garder(const QString& Appel)
    {
        Journaliser(Appel);
        FEnAttente << Appel;
    }
    // Membre is the key under which a failure is scripted, Appel the line journaled with its
    // arguments. A refused call is therefore journaled too.
    bool Reussir(const QString& Membre, const QString& Appel)
    {
        Journaliser(Appel);
        const TEchecFactice* echec = FPlateforme->Echec(Membre);
        // A success empties both texts, so GetMessageErreur never repeats the failure of an
        // earlier checked call.
        FErreur = echec ? *echec : TEchecFactice{};
        return !echec;
    }

    // Shared with the test's side, so the journal and dashboard can still be read once this
    // wrapper is gone.
    const std::shared_ptr<TPlateformeFactice> FPlateforme;
    QStringList FEnAttente;
    TEchecFactice FErreur;
};

} // namespace

std::unique_ptr<TAvancementUqaClient> CreerAvancementFactice(std::shared_ptr<TPlateformeFactice> Plateforme)
{
    return std::make_unique<TAvancementFactice>(std::move(Plateforme));
}
