/*
 * Builds the French advice shown around an import that stopped, was refused or left lines behind.
 * Nothing here reads a file or keeps state: each function turns its arguments into text. Short
 * lowercase fragments without a final stop, such as DejaIntegreesUneFois and CommentAbandonner,
 * are set into the longer sentences, so one change of wording reaches each message that uses it.
 * The abandon texts nest in the same way: PourContinuer ends with the whole of ApresAbandon.
 */
#include "U_ConseilsImport.h"

#include "U_RepriseImport.h"

#include <QStringList>

#include <algorithm>

namespace {

// Joins the lines of QuestionAbandon; the other messages are single paragraphs.
const QString FinLigne = QStringLiteral("\r\n");

// The two ways to give a waiting run up.
QString CommentAbandonner()
{
    // Set in mid-sentence by its callers, after "ou", a comma or a colon: it must keep its
    // lowercase start and carry no final stop.
    return QStringLiteral("abandonnez cette exécution (la fenêtre de l'import le propose quand elle la rencontre ; en ligne "
                          "de commande, ajoutez le paramètre /ABANDONNER_REPRISE)");
}

// What the abandon does to the dossiers, in a sentence.
QString EffetAbandon()
{
    return QStringLiteral("ce qu'elle avait écrit dans le dossier en cours en est retiré, les dossiers intégrés restent tels "
                          "quels");
}

// Relancer at the head of a sentence.
QString RelancerEnDebut(bool Fenetre)
{
    QString texte = ConseilsImport::Relancer(Fenetre);
    // Needs a text that is not empty, which both answers of Relancer are. "relancez la même
    // commande" becomes "Relancez la même commande"; the change detaches the string from its
    // literal.
    texte[0] = texte[0].toUpper();
    return texte;
}

} // namespace

namespace ConseilsImport {

// Taken by value, so that removing and sorting leave the caller's list as it was. {12, 0, 9, 4,
// 10, 11} is sorted to 4, 9, 10, 11, 12 and gives "4, 9 à 12"; an empty list, or one of zeros
// alone, gives an empty text.
QString DecrireLignes(QVector<int> Lignes)
{
    Lignes.removeAll(0);
    // The loop compares neighbours only, so runs are found whole only in ascending order.
    std::sort(Lignes.begin(), Lignes.end());
    QStringList parties;
    for (qsizetype i = 0; i < Lignes.size();) {
        // j moves to the last index of the run that starts at i. The test accepts an equal number
        // as well as the next one, so 9, 10, 10, 11 stays one run.
        qsizetype j = i;
        while (j + 1 < Lignes.size() && Lignes[j + 1] <= Lignes[j] + 1) ++j;
        // Compares the numbers, not the indexes: 7 given twice has j past i and still reads "7",
        // not "7 à 7".
        parties << (Lignes[j] == Lignes[i] ? QString::number(Lignes[i])
                                            : QStringLiteral("%1 à %2").arg(QString::number(Lignes[i]), QString::number(Lignes[j])));
        // The loop's only step: the next run starts just after this one.
        i = j + 1;
    }
    return parties.join(QStringLiteral(", "));
}

QString DejaIntegreesUneFois()
{
    return QStringLiteral("les écritures déjà intégrées ne le seront pas une seconde fois");
}

QString Relancer(bool Fenetre)
{
    return Fenetre ? QStringLiteral("importez de nouveau le même fichier (« OK » dans la fenêtre de l'import)")
                   : QStringLiteral("relancez la même commande");
}

QString GardeSonNom(const QString& Cause, bool Fenetre)
{
    // Both values go in through one call of arg, which replaces in a single pass: a "%2" inside
    // Cause stays as text. Two chained calls would fill it.
    return QStringLiteral("*** %1 : le fichier d'entrées garde son nom. %2 une fois le problème réglé : les dossiers intégrés ne "
                          "le seront pas deux fois. ***")
        .arg(Cause, RelancerEnDebut(Fenetre));
}

QString DossierImporteAilleurs(const QString& Dossier, bool Fenetre)
{
    return QStringLiteral("*** Le dossier \"%1\" n'a pas été intégré : il est en cours d'importation par un autre programme. %2 "
                          "une fois cet import terminé : les dossiers intégrés ne le seront pas deux fois. ***")
        .arg(Dossier, RelancerEnDebut(Fenetre));
}

QString PourContinuer(bool EffacementMouvements, const QString& Fichier)
{
    // The third value already holds the file's name; given in the same call as the others, a name
    // containing "%1" comes out unchanged.
    return QStringLiteral("Pour continuer, relancez l'import de ce fichier tel qu'il était, ou %1 : %2. %3")
        .arg(CommentAbandonner(), EffetAbandon(), ApresAbandon(EffacementMouvements, Fichier));
}

// Made of whole sentences, capital to full stop, so it can follow another sentence, as in
// PourContinuer.
QString ApresAbandon(bool EffacementMouvements, const QString& Fichier)
{
    QString texte = QStringLiteral("Pour importer les lignes qui restent, importez de nouveau le fichier \"%1\", corrigé s'il le "
                                   "faut : %2.")
                        .arg(Fichier, DejaIntegreesUneFois());
    // Nothing deleted the movements of the dossiers the run had not reached: the entries a
    // finished import left there are recognised, not doubled.
    if (EffacementMouvements)
        texte += QStringLiteral(" L'exécution abandonnée supprimait les mouvements des exercices N et N+1 avant l'import de chaque "
                                "dossier : les dossiers qu'elle n'avait pas encore atteints gardent les leurs, et les écritures "
                                "qu'ils contiennent déjà n'y seront pas importées une seconde fois (cochez de nouveau « Supprimer "
                                "les mouvements existants avant import sur l'exercice N et N+1 » seulement pour les remplacer).");
    return texte;
}

// Eight lines at least, eleven at most: the reason, the file and the closing advice are always
// there, while three of the four points depend on what Execution holds.
QString QuestionAbandon(const QString& Raison, const TExecutionEnAttente& Execution)
{
    // Short enough to be read before answering; the file's name on a line of its own, whole.
    QStringList lignes{Raison, QString(),
                       QStringLiteral("Abandonner l'exécution de l'import commencée le %1, qui attend d'être reprise, du fichier :")
                           .arg(Execution.TexteDebut()),
                       u'"' + Execution.Fichier + u'"'};
    // With no dossier under way at the stop, nothing is to be removed, and the sentence would name
    // none.
    if (!Execution.Commences.isEmpty())
        lignes << QStringLiteral("- Ce qu'elle avait écrit dans %1 (en cours lors de l'arrêt) en sera retiré.")
                      .arg(TExecutionEnAttente::TexteDossiers(Execution.Commences));
    // Its record does not tell a dossier it left from one it never reached (a cancel).
    lignes << (Execution.Laisses.isEmpty()
                   ? QStringLiteral("- Les dossiers qu'elle n'avait pas atteints ne seront pas importés par elle.")
                   : QStringLiteral("- %1 et les dossiers qu'elle n'avait pas atteints ne seront pas importés par elle.")
                         .arg(TExecutionEnAttente::TexteDossiers(Execution.Laisses)));
    if (!Execution.Integres.isEmpty())
        lignes << QStringLiteral("- Les dossiers intégrés (%1) restent tels quels.").arg(TExecutionEnAttente::TexteDossiers(Execution.Integres));
    if (Execution.EffacementMouvements)
        lignes << QStringLiteral("- Les dossiers qu'elle n'avait pas atteints gardent leurs mouvements.");
    lignes << QString()
           << QStringLiteral("L'abandon n'importe rien : importez ensuite de nouveau le fichier pour les lignes qui restent (%1).")
                  .arg(DejaIntegreesUneFois())
           << QStringLiteral("« Non » laisse tout en l'état.");
    return lignes.join(FinLigne);
}

QString QuestionAbandonAffichee(const QString& Raison, const TExecutionEnAttente& Execution)
{
    // The file's name stays whole where the window wraps the text: its hyphens shown as
    // non-breaking ones (a word joiner, a format character, would be shown as its code).
    const QString nom = u'"' + Execution.Fichier + u'"';
    // The search includes the quotes, exactly as QuestionAbandon writes them, so the "- " that
    // opens each point keeps its plain hyphen. "ventes-mars.csv" then shows a different character
    // from the one in the real name: this text is for display, not for finding the file. The copy
    // is needed because replace changes its string in place.
    return QuestionAbandon(Raison, Execution).replace(nom, QString(nom).replace(u'-', QChar(0x2011)));
}

QString DossierIntegreAbandonne(const QString& Dossier)
{
    return QStringLiteral("Le dossier \"%1\" avait été intégré par cette exécution : il reste tel quel, et ses écritures ne lui "
                          "seront pas importées une seconde fois.")
        .arg(Dossier);
}

QString DossierAbsent()
{
    return QStringLiteral("Pour importer ses lignes, corrigez le code du dossier dans le fichier (ou créez le dossier dans le "
                          "cabinet), puis importez de nouveau le fichier : %1.")
        .arg(DejaIntegreesUneFois());
}

QString RepertoireDossierAbsent()
{
    // The refusal just before says how to give the folder or the base back (the share mounted, the
    // folder or the base in its place): not said a second time.
    return QStringLiteral("Pour importer ses lignes, importez de nouveau le fichier une fois son répertoire et sa base des "
                          "écritures rendus au dossier : %1.")
        .arg(DejaIntegreesUneFois());
}

QString DossierProtege()
{
    return QStringLiteral("Pour importer ses lignes, retirez le mot de passe du dossier, puis importez de nouveau le fichier : %1.")
        .arg(DejaIntegreesUneFois());
}

// Two ways, depending on the file: unchanged, it is simply run again; corrected, the waiting run
// has to be given up first, hence the order of the sentence.
QString DossierLaisse()
{
    return QStringLiteral("Pour importer ses lignes, relancez l'import de ce fichier tel qu'il est une fois la cause réglée : les "
                          "dossiers déjà intégrés ne le seront pas deux fois. Pour corriger le fichier d'abord, %1, puis "
                          "importez le fichier corrigé : %2.")
        .arg(CommentAbandonner(), DejaIntegreesUneFois());
}

QString LignesRefusees()
{
    return QStringLiteral("Pour importer les lignes refusées, corrigez-les dans le fichier, puis importez-le de nouveau : %1.")
        .arg(DejaIntegreesUneFois());
}

// The stopped run's choice wins over the new request. Both false gives the first sentence alone;
// both true adds the warning about deletion; when they differ, a further sentence explains why the
// request is not followed.
QString Reprise(bool EffacementExecution, bool EffacementDemande)
{
    // Left without its stop: the next test closes it, either with " : " and the warning or with a
    // plain full stop.
    QString texte = QStringLiteral("Reprise d'une exécution précédente interrompue de ce fichier");
    if (EffacementExecution)
        texte += QStringLiteral(" : comme elle, la reprise supprime les mouvements des exercices N et N+1 de chaque dossier "
                                "qu'elle n'avait pas intégré avant de l'importer, y compris les écritures saisies ou importées "
                                "dans ce dossier depuis l'interruption.");
    else
        texte += u'.';
    if (EffacementExecution && !EffacementDemande)
        texte += QStringLiteral(" Cette suppression n'était pas demandée cette fois, mais l'exécution interrompue l'avait "
                                "commencée : la reprise la termine pour que chaque dossier du fichier soit traité de la même "
                                "façon.");
    else if (!EffacementExecution && EffacementDemande)
        texte += QStringLiteral(" L'exécution interrompue ne supprimait pas les mouvements existants : la reprise ne les "
                                "supprime pas non plus, bien que cela ait été demandé cette fois. Pour les supprimer, %1, puis "
                                "importez de nouveau le fichier en cochant « Supprimer les mouvements existants avant import "
                                "sur l'exercice N et N+1 ».")
                     .arg(CommentAbandonner());
    return texte;
}

QString FichierModifiePendantImport(const QString& Fichier)
{
    return QStringLiteral("*** Le fichier \"%1\" a été modifié ou remplacé pendant l'import : ses lignes telles qu'elles étaient au "
                          "début de l'import ont été importées, les lignes ajoutées ou modifiées depuis ne l'ont pas été. Il garde "
                          "son nom : %2, puis importez-le de nouveau : %3. ***")
        .arg(Fichier, CommentAbandonner(), DejaIntegreesUneFois());
}

// Cause opens the sentence and is followed by " : ", so it should come without final punctuation.
QString FichierEnCoursImport(const QString& Cause, bool Fenetre)
{
    return QStringLiteral("%1 : rien n'a été importé ni supprimé. %2 une fois cet import terminé.").arg(Cause, RelancerEnDebut(Fenetre));
}

} // namespace ConseilsImport
