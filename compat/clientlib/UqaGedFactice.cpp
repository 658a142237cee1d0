// The document store of the scriptable stand-in: the dossiers and exercises of the scenario,
// documents numbered in turn, every call journaled.
#include "UqaClientFactice.h"

namespace {

// Its exercises and document counter live in the shared platform, so they outlast this object and
// are common to others made on the same platform; only the last error texts belong to it.
class TRecupZUBGedFactice : public TRecupZUBGed {
public:
    explicit TRecupZUBGedFactice(std::shared_ptr<TPlateformeFactice> Plateforme) : FPlateforme(std::move(Plateforme)) {}

    bool Connecter() override { return Reussir(QStringLiteral("Connect"), QStringLiteral("Connect")); }
    bool DefinirCodeDossier(const QString& CodeDossier) override
    {
        // A scripted failure comes first and keeps its own texts; the list of known dossiers is
        // consulted only after it.
        if (!Reussir(QStringLiteral("DefinirCodeDossier"), QStringLiteral("DefinirCodeDossier(%1)").arg(CodeDossier)))
            return false;
        if (FPlateforme->DossiersGed.contains(CodeDossier))
            return true;
        // Set after Reussir, which has just cleared FErreur.
        FErreur = {QStringLiteral("Dossier inconnu de la GED"), QStringLiteral("Le dossier \"%1\" est inconnu de la GED.").arg(CodeDossier)};
        return false;
    }
    QString RecupererAnneeExercice(const QString& Date) override
    {
        Journaliser(QStringLiteral("RecupererAnneeExercice(%1)").arg(Date));
        // Only the year counts: "20230415" looks up "2023", and a year without an exercise gives
        // an empty text. This call can't be scripted to fail and leaves the error texts alone.
        return FPlateforme->ExercicesGed.value(Date.left(4));
    }
    QString CreerExercice(const QString& Fin, const QString& Debut) override
    {
        if (!Reussir(QStringLiteral("CreerExercice"), QStringLiteral("CreerExercice(%1, %2)").arg(Fin, Debut)))
            return QString();
        // The start date decides: "20240101" gives "EX2024" under the key "2024", replacing any
        // code already there, and RecupererAnneeExercice then finds it. Fin appears only in the
        // journal.
        const QString code = QStringLiteral("EX") + Debut.left(4);
        FPlateforme->ExercicesGed.insert(Debut.left(4), code);
        return code;
    }
    bool AjouterDocumentAuto(const QString& Chemin, const QString& Plan, QString& Identifiant, const QString& Exercice,
                             const QString& Origine, const QString& NomDocument) override
    {
        // Cleared first, so a refused filing can't leave an earlier identifier with the caller.
        Identifiant.clear();
        if (!Reussir(QStringLiteral("AjouterDocumentAuto"), QStringLiteral("AjouterDocumentAuto(%1, %2, %3, %4, %5)")
                                                                  .arg(Chemin, Plan, Exercice, Origine, NomDocument)))
            return false;
        // Incremented before use: a counter at 0 gives "DOC1". A refused filing returns earlier
        // and takes no number.
        Identifiant = QStringLiteral("DOC%1").arg(++FPlateforme->DocumentsGed);
        return true;
    }
    QString GetMessageErreur() const override { return FErreur.Court; }
    QString GetMessageErreurComplet() const override { return FErreur.Complet; }

private:
    void Journaliser(const QString& Appel) { FPlateforme->Journal << QStringLiteral("TRecupZUBGed.") + Appel; }
    // Journals first, so refused calls show too, then replaces FErreur with the scripted texts or
    // with empty ones.
    bool Reussir(const QString& Membre, const QString& Appel)
    {
        Journaliser(Appel);
        const TEchecFactice* echec = FPlateforme->Echec(Membre);
        FErreur = echec ? *echec : TEchecFactice{};
        return !echec;
    }

    const std::shared_ptr<TPlateformeFactice> FPlateforme;
    TEchecFactice FErreur;
};

} // namespace

std::unique_ptr<TRecupZUBGed> CreerRecupZUBGedFactice(std::shared_ptr<TPlateformeFactice> Plateforme)
{
    return std::make_unique<TRecupZUBGedFactice>(std::move(Plateforme));
}
