/*
 * Turns tab-separated lines into one worksheet, line n going to row n and field n to column n, all
 * as text cells. Any failure is raised as an Exception carrying the path or the row count.
 */
#include "U_ExportClasseur.h"

#include <Exceptions.h>

#include <xlsxwriter.h>

#include <algorithm>

namespace {

constexpr int LignesMaxFeuille = 1048576;

} // namespace

void ZUBExportClasseur::Ecrire(const QStringList& Lignes, const QString& Chemin)
{
    // Checked before the workbook is created, so an oversized list leaves no file behind; exactly
    // 1048576 lines still pass.
    if (Lignes.size() > LignesMaxFeuille)
        throw Exception(QStringLiteral("Trop de lignes pour une feuille de calcul : %1").arg(Lignes.size()));
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows written in order, flushed as they go
    const QByteArray chemin = Chemin.toLocal8Bit();
    lxw_workbook* classeur = workbook_new_opt(chemin.constData(), &options);
    if (!classeur) throw Exception(QStringLiteral("Impossible de créer le classeur %1").arg(Chemin));
    lxw_worksheet* feuille = workbook_add_worksheet(classeur, nullptr);
    for (qsizetype ligne = 0; ligne < Lignes.size(); ++ligne) {
        const QStringList champs = Lignes[ligne].split(u'\t');
        for (qsizetype colonne = 0; colonne < champs.size(); ++colonne) {
            // An empty field writes no cell but still counts as a column: "a", empty, "b" fill A
            // and C.
            if (champs[colonne].isEmpty()) continue;
            const QByteArray texte = champs[colonne].toUtf8();
            const lxw_error erreur = worksheet_write_string(feuille, static_cast<lxw_row_t>(ligne),
                                                            static_cast<lxw_col_t>(colonne), texte.constData(), nullptr);
            if (erreur != LXW_NO_ERROR) {
                // Closing also frees the workbook, so it must happen before the throw.
                workbook_close(classeur);
                throw Exception(QStringLiteral("Écriture du classeur %1 : %2").arg(Chemin, lxw_strerror(erreur)));
            }
        }
    }
    // The file is assembled at closing, so write errors such as a full disk can first appear here.
    const lxw_error erreur = workbook_close(classeur);
    if (erreur != LXW_NO_ERROR)
        throw Exception(QStringLiteral("Écriture du classeur %1 : %2").arg(Chemin, lxw_strerror(erreur)));
}
