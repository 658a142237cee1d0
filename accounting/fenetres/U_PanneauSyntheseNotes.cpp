/*
 * Builds a rich-text document out of several queries. RemplirPanneauSynthese reads what the
 * recipient receives and the list of notes once, then goes through the cycles in code order and
 * picks each cycle's notes from that list. All text passes through one TRedaction, whose cursor
 * keeps the writing position, so the order of the calls is the order on the page. Cycle notes and
 * account labels are queried as they are needed.
 */
#include "U_PanneauSyntheseNotes.h"

#include "CodePage.h"
#include "EGestion.h"
#include "TAttente.h"
#include "U_NotesCycle.h"
#include "U_SyntheseNotes.h"
#include "U_ImageRTF.h"
#include "U_TexteRiche.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

struct TCycle {
    QString Code;
    QString Libelle;
};

std::vector<TCycle> LireCycles()
{
    std::vector<TCycle> cycles;
    auto lignes = ZUBBdd::CreerRequete(QStringLiteral("DB_C_COMPTA"), QStringLiteral("SELECT CYC_CODE, CYC_LIB FROM CYCLE ORDER BY CYC_CODE"),
                                       true);
    // Trimmed, because the codes are compared as plain strings with those of the notes.
    for (lignes->First(); !lignes->Eof(); lignes->Next())
        cycles.push_back({lignes->Fields(0).AsString().trimmed(), lignes->Fields(1).AsString().trimmed()});
    return cycles;
}

// The cycle's note of the exercise, as stored (RTF), empty when there is none.
QString NoteCycle(const QString& Cycle, int Exercice)
{
    auto note = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                     QStringLiteral("SELECT %1 AS NT FROM NOTES_CYCLE WHERE CYC_CODE = %2")
                                         .arg(ChampNoteCycle(Exercice), ZUBValSQLJet::Texte(Cycle)),
                                     true);
    return note->IsEmpty() ? QString() : ZUBMemo::Formater(note->FieldByName(QStringLiteral("NT")).AsString());
}

// Gives an empty label for an account that is not found; its line in the panel then ends after the
// colon.
QString LibelleCompte(const QString& Compte)
{
    auto compte = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                       QStringLiteral("SELECT CPT_LIB FROM COMPTE WHERE CPT_CODE = %1").arg(ZUBValSQLJet::Texte(Compte)), true);
    return compte->IsEmpty() ? QString() : compte->Fields(0).AsString().trimmed();
}

// Writes into the panel, line by line, bold or not.
class TRedaction {
public:
    explicit TRedaction(QTextDocument& Document) : FCurseur(&Document) { FCurseur.movePosition(QTextCursor::End); }

    void Ligne(const QString& Texte, bool Gras = false)
    {
        // An emptied document already holds one block, which the first line uses: no blank line at
        // the top. Later blocks get fresh formats, so that the look of an inserted note does not
        // run on into the next line.
        if (!FPremiere)
            FCurseur.insertBlock(QTextBlockFormat(), QTextCharFormat());
        FPremiere = false;
        QTextCharFormat format;
        format.setFontWeight(Gras ? QFont::Bold : QFont::Normal);
        FCurseur.insertText(Texte, format);
    }
    void Rtf(const QString& Texte)
    {
        // A note the reading refuses is said in its place: the panel, and its window, stay usable.
        QTextDocument note;
        // The note is read into a document of its own, so a reading that fails halfway leaves no
        // part of it in the panel.
        try {
            ChargerRTF(note, CodePage::EncoderAnsi(Texte));
        } catch (const EGestion& e) {
            Ligne(e.Message());
            return;
        }
        // Opens an empty block, so that the note does not continue the line before it.
        Ligne(QString());
        FCurseur.insertFragment(QTextDocumentFragment(&note));
        RattacherImagesRTF(*FCurseur.document());
    }

private:
    QTextCursor FCurseur;
    bool FPremiere = true;
};

} // namespace

void RemplirPanneauSynthese(QTextDocument& Panneau, const QString& Destinataire, int Exercice, bool Calcul, TAttente* Attente)
{
    Panneau.clear();
    const TAlimentationsDestinataire alimentations = LireAlimentationsDestinataire(Destinataire);
    const std::vector<TNoteAuto> notes = LireNotesAuto(Exercice, Calcul, alimentations, LireCategoriesNote());
    if (Attente) {
        // The progress counts the notes of the list only; the cycles' own notes do not move it.
        Attente->SetValeurMax(static_cast<int>(notes.size()));
        Attente->SetPosition(0);
    }
    const auto cycleNotes = alimentations.constFind(QStringLiteral("NC"));
    TRedaction panneau(Panneau);
    int lues = 0;
    for (const TCycle& cycle : LireCycles()) {
        if (Attente)
            Attente->SetTexte(QStringLiteral("Chargement des notes de synthèse automatique du cycle %1...").arg(cycle.Code));
        // Lowered for each cycle: the heading is written at most once, by the first note that has
        // something to show.
        bool entete = false;
        const auto enteteCycle = [&] {
            if (entete)
                return;
            panneau.Ligne(QStringLiteral("CYCLE %1 - %2").arg(cycle.Code, cycle.Libelle), true);
            panneau.Ligne(QString());
            entete = true;
        };
        if (cycleNotes != alimentations.cend() && CycleRecu(cycleNotes->Cycles, cycle.Code)) {
            const QString note = NoteCycle(cycle.Code, Exercice);
            if (!note.trimmed().isEmpty()) {
                enteteCycle();
                panneau.Rtf(note);
                panneau.Ligne(QString());
            }
        }
        // Starts empty in each cycle, so an account met in two cycles gets its line in both. The
        // line is written when the account changes, which supposes that its notes follow one
        // another; a leading note without an account gets none.
        QString compte;
        for (const TNoteAuto& note : notes) {
            if (note.Cycle != cycle.Code)
                continue;
            enteteCycle();
            if (note.Compte != compte) {
                compte = note.Compte;
                panneau.Ligne(QStringLiteral("* %1 : %2").arg(compte, LibelleCompte(compte)), true);
                panneau.Ligne(QString());
            }
            panneau.Ligne(note.Entete, true);
            // The result is compared as formatted text: "0,00" leaves the note alone, while
            // "12,50" is added after a tab.
            panneau.Ligne(note.Resultat == QLatin1String("0,00") ? note.Note : note.Note + u'\t' + note.Resultat);
            panneau.Ligne(QString());
            if (Attente)
                Attente->SetPosition(++lues);
        }
    }
}
