/*
 * Decides, each time a statement reports a held file, whether it goes on waiting or fails.
 * FObservation passes the path and the time waited to Decider, which announces the wait once, then
 * watches for a cancel and the time limit. Giving up is final for the object: FAbandonnee and
 * FRaison answer later statements on the folder.
 */
#include "U_AttenteDossierTenu.h"

#include "TAttente.h"
#include "U_ConseilsImport.h"

#include <QDir>
#include <QFileInfo>

// A negative limit counts as 0, which gives up as soon as the wait is announced. FObservation is
// the last member, so its callback finds the others already built.
TAttenteDossierTenu::TAttenteDossierTenu(const QString& CodeDossier, const QString& Repertoire, int AttenteSecondes,
                                         TAttente* Attente, std::function<void(const QString&)> Rapporter, bool Fenetre)
    : FCodeDossier(CodeDossier),
      FRepertoire(QDir::cleanPath(QFileInfo(Repertoire).absoluteFilePath())),
      FAttenteSecondes(qMax(0, AttenteSecondes)),
      FAttente(Attente),
      FRapporter(std::move(Rapporter)),
      FFenetre(Fenetre),
      FObservation([this](const QString& Chemin, qint64 Millisecondes) { return Decider(Chemin, Millisecondes); })
{
}

QString TAttenteDossierTenu::PhraseAttente(const QString& CodeDossier, int AttenteSecondes)
{
    return QStringLiteral("Le dossier \"%1\" est ouvert par un autre programme : attente de sa fermeture (%2 s au plus)…")
        .arg(CodeDossier, QString::number(AttenteSecondes));
}

QString TAttenteDossierTenu::PhraseEchec(const QString& CodeDossier, int AttenteSecondes, bool Fenetre)
{
    return QStringLiteral("Le dossier \"%1\" est ouvert par un autre programme, qui ne l'a pas libéré en %2 s. Fermez-le dans "
                          "cet autre programme, puis %3 : les dossiers intégrés ne le seront pas deux fois.")
        .arg(CodeDossier, QString::number(AttenteSecondes), ConseilsImport::Relancer(Fenetre));
}

// Compares the file's immediate folder, ignoring case; a file in a subfolder doesn't match.
bool TAttenteDossierTenu::DansLeDossier(const QString& Chemin) const
{
    const QString dossier = QDir::cleanPath(QFileInfo(Chemin).absolutePath());
    return dossier.compare(FRepertoire, Qt::CaseInsensitive) == 0;
}

TDecisionAttenteFichier TAttenteDossierTenu::Decider(const QString& Chemin, qint64 Millisecondes)
{
    // A write of another program usually ends within this: waited for without a word.
    constexpr qint64 AttenteSilencieuseMs = 500;
    if (!DansLeDossier(Chemin)) return {};
    if (FAbandonnee) return {TDecisionAttenteFichier::Abandonner, FRaison};
    // Millisecondes is the current statement's wait, while FDebut serves the whole dossier. Once
    // it runs, later statements skip the silent half second and share the same limit.
    if (!FDebut.isValid() && Millisecondes < AttenteSilencieuseMs) return {TDecisionAttenteFichier::Continuer, QString()};
    if (!FDebut.isValid()) {
        FDebut.start();
        const QString phrase = PhraseAttente(FCodeDossier, FAttenteSecondes);
        if (FRapporter) FRapporter(phrase);
        if (FAttente) FAttente->SetTexte(phrase);
    }
    // The windows repainted, "Annuler" and the close of the windows heard.
    if (FAttente) FAttente->Rafraichir();
    // Tested before the limit, so a cancel at the last moment is reported as a cancel.
    if (FAttente && FAttente->AnnulationDemandee()) {
        FAbandonnee = FAnnulee = true;
        FRaison = QStringLiteral("Import annulé pendant l'attente du dossier \"%1\", ouvert par un autre programme.").arg(FCodeDossier);
        return {TDecisionAttenteFichier::Abandonner, FRaison};
    }
    // Counted from the announcement: a limit of 30 gives 30000 ms. The qint64 keeps a large limit
    // from overflowing int.
    if (FDebut.elapsed() >= qint64(FAttenteSecondes) * 1000) {
        FAbandonnee = true;
        FRaison = PhraseEchec(FCodeDossier, FAttenteSecondes, FFenetre);
        return {TDecisionAttenteFichier::Abandonner, FRaison};
    }
    return {TDecisionAttenteFichier::Continuer, QString()};
}
