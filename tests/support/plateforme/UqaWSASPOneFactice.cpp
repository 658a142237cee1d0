// The tele-declaration deposit service of the scriptable stand-in: answers taken in turn from the
// scenario, every call journaled.
#include "UqaClientFactice.h"

#include <stdexcept>

namespace {

QString BooleenJson(bool Valeur)
{
    return Valeur ? QStringLiteral("true") : QStringLiteral("false");
}

// FErreur keeps the outcome of the last call that sets it. The deposit, the reception path and the
// lists replace it on success as well as on failure, while both ParametrerIdentifiants overloads
// leave it as it was.
class TWSASPOneFactice : public TZUBWSASPOne {
public:
    explicit TWSASPOneFactice(std::shared_ptr<TPlateformeFactice> Plateforme) : FPlateforme(std::move(Plateforme)) {}

    void ParametrerIdentifiants(const QString& UtilisateurMarqueBlanche, const QString& MotDePasseMarqueBlanche,
                                const QString& UtilisateurCabinet, const QString& MotDePasseCabinet) override
    {
        Journaliser(QStringLiteral("ParametrerIdentifiants(%1, %2, %3, %4)")
                        .arg(UtilisateurMarqueBlanche, MotDePasseMarqueBlanche, UtilisateurCabinet, MotDePasseCabinet));
    }
    bool ParametrerCheminReception(const QString& CheminReception) override
    {
        Journaliser(QStringLiteral("ParametrerCheminReception(%1)").arg(CheminReception));
        // A success also replaces FErreur, so the message of an earlier failure does not linger.
        // On a refusal only the short text is filled: GetMessageErreurComplet then returns an
        // empty string.
        FErreur = FPlateforme->ReceptionRefusee ? TEchecFactice{QStringLiteral("Dossier de réception refusé"), QString()}
                                                : TEchecFactice{};
        return !FPlateforme->ReceptionRefusee;
    }
    // A deposit ends in one of three ways: a scripted failure throws, an exhausted list of answers
    // returns a null string, and otherwise the next scripted answer is returned. GetMessageErreur
    // is up to date in all three.
    QString DeposerDocument(const QString& NomEnvoi, TTeleProcedureWSAspOne TeleProcedure, const QString& CheminFichier,
                            bool EnvoiReel) override
    {
        // The procedure is journaled as the integer value of its enumerator, so renumbering the
        // enumeration changes the journal text that tests compare.
        Journaliser(QStringLiteral("DeposerDocument(%1, %2, %3, %4)")
                        .arg(NomEnvoi, QString::number(static_cast<int>(TeleProcedure)), CheminFichier, BooleenJson(EnvoiReel)));
        // The failure is looked up by the bare method name, whatever the arguments, and before the
        // answers, so a failing deposit consumes none of them. FErreur is set before the throw so
        // that a caller who catches can still read both messages.
        if (const TEchecFactice* echec = FPlateforme->Echec(QStringLiteral("DeposerDocument"))) {
            FErreur = *echec;
            throw std::runtime_error(echec->Complet.toStdString());
        }
        if (FPlateforme->ReponsesDepot.isEmpty()) {
            FErreur = {QStringLiteral("Dépôt refusé par le portail"), QStringLiteral("Dépôt refusé par le portail : aucune réponse")};
            return QString();
        }
        FErreur = {};
        // Taking the answer removes it from the shared platform. With answers A and B, the first
        // deposit returns A, the second B, and the third falls into the refusal above.
        return FPlateforme->ReponsesDepot.takeFirst();
    }
    void ParametrerIdentifiants(const QString& UtilisateurCabinet, const QString& MotDePasseCabinet) override
    {
        Journaliser(QStringLiteral("ParametrerIdentifiants(%1, %2)").arg(UtilisateurCabinet, MotDePasseCabinet));
    }
    QStringList RecupererDeclarationsID(const QString& DepotId, bool EnvoiReel) override
    {
        return Liste(QStringLiteral("RecupererDeclarationsID(%1, %2)").arg(DepotId, BooleenJson(EnvoiReel)));
    }
    QString GetMessageErreur() const override { return FErreur.Court; }
    QString GetMessageErreurComplet() const override { return FErreur.Complet; }
    bool DefinirFichierTrace(const QString& Fichier, bool Reinitialiser) override
    {
        return DefinirTraceFactice(*FPlateforme, NomClasse, Fichier, Reinitialiser);
    }

protected:
    QStringList LireCR(const QString& DeclarationId, bool RecupACS, bool EnvoiReel) override
    {
        // The call is journaled as RecupererCR, not LireCR, and a scenario must use that name for
        // both its lists and its failures.
        return Liste(QStringLiteral("RecupererCR(%1, %2, %3)").arg(DeclarationId, BooleenJson(RecupACS), BooleenJson(EnvoiReel)));
    }
    QStringList LireIdentifiantDestinataire(const QString& DeclarationId) override
    {
        return Liste(QStringLiteral("RecupererIdentifiantDestinataire(%1)").arg(DeclarationId));
    }

private:
    // The scenario's "listes" answer the lists, keyed by the call as journaled.
    QStringList Liste(const QString& Appel)
    {
        Journaliser(Appel);
        // Failures are keyed by the text before the parenthesis: "RecupererCR(42, true, false)" is
        // looked up as "RecupererCR". The callers must therefore pass a text that contains one.
        const TEchecFactice* echec = FPlateforme->Echec(Appel.left(Appel.indexOf(u'(')));
        FErreur = echec ? *echec : TEchecFactice{};
        // A call absent from the scenario's lists gives an empty list with no error, so a mistyped
        // key looks like a success without results.
        return echec ? QStringList() : FPlateforme->Listes.value(Appel);
    }
    // The class prefix exists only in the journal; the keys of the scenario's lists do not carry
    // it.
    void Journaliser(const QString& Appel) { FPlateforme->Journal << QStringLiteral("TZUBWSASPOne.") + Appel; }

    const std::shared_ptr<TPlateformeFactice> FPlateforme;
    TEchecFactice FErreur;
};

} // namespace

std::unique_ptr<TZUBWSASPOne> CreerWSASPOneFactice(std::shared_ptr<TPlateformeFactice> Plateforme)
{
    return std::make_unique<TWSASPOneFactice>(std::move(Plateforme));
}
