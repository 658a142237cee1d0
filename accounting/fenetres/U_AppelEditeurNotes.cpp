/*
 * Opens the rich text windows for recipients' notes and cycle notes, and stores what was typed in
 * them. Windows are kept in FFiches, found by object name and reused once hidden. A recipient's
 * window carries its code and exercise in that name, which is read back at its close to know where
 * to store the note; a cycle's window stores through callbacks set at its opening. Exercises are
 * numbered 0 for N, 10 for N+1 and 1 to 9 for N-1 to N-9, and only 0 and 10 can be edited. Editors
 * exchange ANSI bytes while storage takes QString, hence the CodePage conversions.
 */
#include "U_AppelEditeurNotes.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "D_BDDCompta.h"
#include "F_SelectionChampDyna.h"
#include "TAttente.h"
#include "U_CodesCommentaireNote.h"
#include "U_ImageRTF.h"
#include "U_NotesCycle.h"
#include "U_NotesDestinataire.h"
#include "U_PanneauSyntheseNotes.h"
#include "U_TexteRiche.h"
#include "U_UtilsGestion_Connexion.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_ChampDynamique.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBFormater.h"
#include "U_ZUBQuery.h"
#include "ZubMessageDlg.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace {

// The note shown saved to its exercise (N or N+1; a past one is never written).
void EnregistrerNote(TFormEditeurRTFEtendu& Fenetre, const QString& Cycle, bool FonctionRSUP)
{
    // An empty editor still yields RTF markup, so emptiness is tested apart and stored as an empty
    // note.
    const QString note = Fenetre.EstVide() ? QString() : CodePage::DecoderAnsi(Fenetre.TexteRTF());
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    EnregistrerNoteCycle(ExerciceDeItem(Fenetre.ItemAffiche()), Cycle, note, FonctionRSUP, module.TableNOTES_CYCLE(),
                         module.TableCYCLE_VAL_SURV());
}

// Names of cycle windows begin with this prefix too; what sets a recipient's name apart is the
// separator followed by a number, which LireNomFenetreDestinataire requires.
const QString PrefixeFenetre = QStringLiteral("FormEditeurRTFEtendu");
const QString SeparateurExercice = QStringLiteral("_SEPW_");
const QString Espace = QStringLiteral("_ESPW_");

// Step 3 of a recipient's window, at its close: its note stored under the code and exercise its
// name carries (N and N+1 only); a text too large to be stored leaves the stored note as it was,
// and so does a stored note shown and left unchanged (Chargee: its text as shown, empty when none
// was stored): what the editor cannot show of it is then never lost.
void StockerNoteDestinataire(TFormEditeurRTFEtendu& Fenetre, const QByteArray& Chargee)
{
    QString code;
    int exercice = 0;
    // A name that cannot be read gives no place to store the note, and past exercises are only
    // shown.
    if (!LireNomFenetreDestinataire(Fenetre.objectName(), code, exercice) || (exercice != 0 && exercice != 10))
        return;
    if (!Chargee.isEmpty() && Fenetre.TexteRTF() == Chargee)
        return;
    // A note the user has emptied is stored as empty, without the validity test applied to other
    // texts.
    if (Fenetre.EstVide())
        EnregistrerNoteDestinataire(exercice, code, QString());
    else if (Fenetre.TexteRTFCorrecte())
        EnregistrerNoteDestinataire(exercice, code, CodePage::DecoderAnsi(Fenetre.TexteRTF()));
}

// The template file's whole text less its trailing NUL characters; empty when it cannot be read.
QByteArray LireModele(const QString& Fichier)
{
    QFile fichier(Fichier);
    if (!fichier.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray texte = fichier.readAll();
    while (texte.endsWith('\0'))
        texte.chop(1);
    return texte;
}

// A text given by the caller: rich text when it is RTF, else typed as it stands.
void RemplacerTexte(TFormEditeurRTFEtendu& Fenetre, QString Texte)
{
    // Done before the choice below, so both kinds of text get single carriage returns. Only a text
    // whose very first characters are the RTF header counts as RTF: a leading space makes it plain
    // text.
    Texte.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    if (Texte.startsWith(QLatin1String("{\\rtf")))
        Fenetre.SetTexteRTF(CodePage::EncoderAnsi(Texte));
    else
        Fenetre.Editeur().setPlainText(Texte);
}

} // namespace

// The name is the only link from the window back to its note. Code "AB 2" for N+1 gives
// "FormEditeurRTFEtenduAB_ESPW_2_SEPW_10"; LireNomFenetreDestinataire undoes it, so both must
// change together.
QString NomFenetreDestinataire(const QString& Code, int Exercice)
{
    QString nom = PrefixeFenetre + Code + SeparateurExercice + QString::number(Exercice);
    return nom.replace(u' ', Espace);
}

// On false, Code and Exercice may already have been overwritten and must not be used.
bool LireNomFenetreDestinataire(const QString& Nom, QString& Code, int& Exercice)
{
    if (!Nom.startsWith(PrefixeFenetre))
        return false;
    const QString reste = Nom.mid(PrefixeFenetre.size());
    // The last separator is taken because the exercise ends the name: a code that itself contains
    // the separator is still read whole.
    const qsizetype separateur = reste.lastIndexOf(SeparateurExercice);
    if (separateur < 0)
        return false;
    bool nombre = false;
    Exercice = reste.mid(separateur + SeparateurExercice.size()).toInt(&nombre);
    Code = reste.left(separateur);
    Code.replace(Espace, QStringLiteral(" "));
    return nombre;
}

void TOutilsEditeurRTFGR::Executer(TFormEditeurRTFEtendu& Sender)
{
    if (ZubMessageDlg::Afficher(QStringLiteral("Voulez-vous insérer le modèle \"%1\" au début de ce document ?").arg(FichierModele),
                                mtConfirmation, mbYesNo)
        != mrYes)
        return;
    QTextCursor curseur(Sender.Editeur().document());
    curseur.movePosition(QTextCursor::Start);
    // The new block pushes the existing text down one paragraph; the cursor then returns to the
    // empty one, so the template does not run into the first line of the note.
    curseur.insertBlock();
    curseur.movePosition(QTextCursor::Start);
    // The template is parsed in a document of its own, since only a fragment can be inserted
    // without replacing the note.
    QTextDocument modele;
    ChargerRTF(modele, TexteModele);
    curseur.insertFragment(QTextDocumentFragment(&modele));
    RattacherImagesRTF(*Sender.Editeur().document());
}

TOutilSelectionChampDyna::TOutilSelectionChampDyna()
{
    Libelle = QStringLiteral("Ajout de champs dynamiques...");
}

// Inserts the chosen code between brackets at the caret, replacing any selected text; a cancelled
// window or an empty code changes nothing.
void TOutilSelectionChampDyna::Executer(TFormEditeurRTFEtendu& Sender)
{
    TFormSelectionChampDyna selection(&Sender);
    // Each line of the list is "code;label".
    for (const TEnregCodeLibelle& champ : ChampsDynamiquesNote())
        selection.LstChamp << champ.Code + u';' + champ.Libelle;
    if (!selection.AfficherFeuille())
        return;
    const QString code = selection.EnregCodeLibelle().Code;
    if (!code.isEmpty())
        Sender.Editeur().textCursor().insertText(u'[' + code + u']');
}

// Turns a position in ListeExercicesNote into an exercise number: 0 is N, 1 is N+1 (10), 2 is N-1
// (1), and so on up to 10 for N-9 (9).
int ExerciceDeItem(int Item)
{
    return Item == 0 ? 0 : Item == 1 ? 10 : Item - 1;
}

// Inverse of ExerciceDeItem: 0 gives 0, 10 gives 1, 3 gives 4.
int ItemDeExercice(int Exercice)
{
    return Exercice == 0 ? 0 : Exercice == 10 ? 1 : Exercice + 1;
}

// The order N, N+1, N-1, N-2... is the one ExerciceDeItem and ItemDeExercice count on.
QStringList ListeExercicesNote()
{
    const auto periode = [](const QString& Nom, TDateTime Debut, TDateTime Fin) {
        return QStringLiteral("%1 (%2 - %3)").arg(Nom, ZUBFormater::Date(Debut), ZUBFormater::Date(Fin));
    };
    // N+1 follows N for a year: the dossier keeps no dates of its own for it.
    const TDateTime finN = DateFinExercice();
    int annee, mois, jour;
    DecodeDate(finN, annee, mois, jour);
    TDateTime finN1 = 0;
    // Only 29 February can be missing a year later: an exercise ending on 29/02/2024 gives an N+1
    // ending on 28/02/2025.
    if (!TryEncodeDate(annee + 1, mois, jour, finN1))
        finN1 = EncodeDate(annee + 1, mois, jour - 1);
    QStringList liste{periode(QStringLiteral("N"), DateDebutExercice(), finN),
                      periode(QStringLiteral("N+1"), finN + 1, finN1)};
    // Stops at the first year without a start date, so no gap shifts the positions. Nine is the
    // limit because 10 already means N+1.
    for (int i = 1; i <= 9 && DateDebutExerciceNMoins(i) != 0; ++i)
        liste << periode(QStringLiteral("N-%1").arg(i), DateDebutExerciceNMoins(i), DateFinExerciceNMoins(i));
    return liste;
}

// Gives the text that replaces a code found in a note. A balance code instead has its table
// inserted at Position and returns an empty text, since nothing more is to be written; "#REF"
// marks a balance code for which no query could be built.
QString TraiterCommentaireNote(QTextCursor& Position, int, const QString& Code)
{
    if (!EstCodeBalance(Code))
        return ValeurChampDynamique(Code);
    const QString requete = RequeteBalanceCommentaire(Code);
    if (requete.isEmpty())
        return QStringLiteral("#REF");
    auto comptes = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"), requete, true);
    QList<QStringList> lignes;
    for (comptes->First(); !comptes->Eof(); comptes->Next()) {
        // Two text columns, then four amounts: the query must return at least six fields in this
        // order, matching the six flags given to InsererTableau.
        QStringList ligne{comptes->Fields(0).AsString().trimmed(), comptes->Fields(1).AsString().trimmed()};
        for (int i = 2; i < 6; ++i)
            ligne << ZUBFormater::Nombre(comptes->Fields(i).AsFloat(), ztcMonnetaireSansZero);
        lignes << ligne;
    }
    InsererTableau(Position, EnTetesBalanceCommentaire(), lignes, {false, false, true, true, true, true}, false);
    return QString();
}

// One field tool is shared by the recipient and cycle windows, so it must hold nothing that
// belongs to a single window.
TAppelEditeurDestNote::TAppelEditeurDestNote() : FOutilChamps(std::make_shared<TOutilSelectionChampDyna>()) {}
TAppelEditeurDestNote::~TAppelEditeurDestNote() = default;

// Also finds hidden windows, so callers test isVisible themselves; null when the name was never
// opened.
TFormEditeurRTFEtendu* TAppelEditeurDestNote::Trouver(const QString& Nom) const
{
    for (const auto& fiche : FFiches)
        if (fiche->objectName() == Nom)
            return fiche.get();
    return nullptr;
}

// Creates the window on first use. FFiches owns it through a pointer, so the reference stays good
// when other windows are added, until LiberationFiches.
TFormEditeurRTFEtendu& TAppelEditeurDestNote::Fenetre(const QString& Nom)
{
    if (TFormEditeurRTFEtendu* fenetre = Trouver(Nom))
        return *fenetre;
    FFiches.push_back(std::make_unique<TFormEditeurRTFEtendu>());
    FFiches.back()->setObjectName(Nom);
    return *FFiches.back();
}

// Raises the visible windows in order of creation, which leaves the latest on top; a caller
// wanting another one in front raises it afterwards.
void TAppelEditeurDestNote::AmenerAuPremierPlan()
{
    for (const auto& fiche : FFiches)
        if (fiche->isVisible())
            fiche->raise();
}

// Opens or brings forward the window of one recipient and exercise. The text comes from the stored
// note, else from the template, else is empty; Texte then replaces it and the clipboard is pasted
// at the end.
TFormEditeurRTFEtendu& TAppelEditeurDestNote::AppelerEditeurRTF(const QString& DnCode, const QString& Texte, int Exercice,
                                                                bool CopierClipBoard)
{
    TFormEditeurRTFEtendu& fenetre = Fenetre(NomFenetreDestinataire(DnCode, Exercice));
    // A window already open is only brought forward: Texte and CopierClipBoard are ignored and
    // what is being typed stays.
    if (fenetre.isVisible()) {
        AmenerAuPremierPlan();
        fenetre.raise();
        return fenetre;
    }
    const TDestinataireNote destinataire = LireDestinataireNote(DnCode);
    const QString modele = destinataire.Modele.isEmpty() ? QString() : CheminWindows::VersLocal(destinataire.Modele);
    const bool modeleExiste = !modele.isEmpty() && QFileInfo(modele).isFile();
    const QByteArray texteModele = modeleExiste ? LireModele(modele) : QByteArray();
    const QString note = LireNoteDestinataire(Exercice, DnCode);

    const bool synthese = NotesSyntheseAuto() && destinataire.AlimAuto;
    fenetre.SetAfficherNoteAuto(synthese);
    if (synthese) {
        TAttente attente;
        // Captures local variables by reference, so it may only run during the Executer call
        // below.
        attente.SurTraitement = [&](TAttente* Attente) {
            RemplirPanneauSynthese(*fenetre.EditeurNoteAuto().document(), DnCode, Exercice, destinataire.AlimCalc, Attente);
        };
        attente.Executer();
        fenetre.EditeurNoteAuto().moveCursor(QTextCursor::Start);
    }
    fenetre.SurCodeCommentaire = TraiterCommentaireNote;
    // The window may be a reused one: tools from its last opening are removed before those of this
    // opening are added.
    fenetre.SupprimerOutil();
    QString titre;
    if (Exercice != 0 && Exercice != 10) {
        // Both values go in a single arg call, so a "%2" inside the label is not taken for a place
        // to fill.
        titre = QStringLiteral("%1. Note N-%2.").arg(destinataire.Libelle, QString::number(Exercice));
        fenetre.SetModeUtilisation(TModeUtilisation::tmuVisuSeul);
        fenetre.SetTexteRTF(CodePage::EncoderAnsi(note));
    } else {
        titre = Exercice == 10 ? QStringLiteral("%1. Note N+1.").arg(destinataire.Libelle) : destinataire.Libelle;
        fenetre.SetModeUtilisation(TModeUtilisation::tmuSansFichier);
        if (!note.isEmpty())
            fenetre.SetTexteRTF(CodePage::EncoderAnsi(note));
        else if (modeleExiste)
            fenetre.SetTexteRTF(texteModele);
        else {
            // A reused window may still hold the text of its last opening.
            fenetre.Editeur().clear();
            // Answering No returns the window without showing it, so callers cannot take the
            // returned window to be visible.
            if (!destinataire.Modele.isEmpty()
                && ZubMessageDlg::Afficher(QStringLiteral("Le fichier de modèle de note \"%1\" n'existe pas. \r\nVoulez-vous continuer ?")
                                               .arg(destinataire.Modele),
                                           mtConfirmation, mbYesNo)
                       != mrYes)
                return fenetre;
        }
        // The tool keeps the template's text as read at this opening; a later change to the file
        // is seen at the next one.
        if (modeleExiste) {
            auto outil = std::make_shared<TOutilsEditeurRTFGR>();
            outil->Libelle = QStringLiteral("Insérer le modèle \"%1\"").arg(destinataire.Modele);
            outil->FichierModele = destinataire.Modele;
            outil->TexteModele = texteModele;
            fenetre.AjouterOutil(outil);
        }
        fenetre.AjouterOutil(FOutilChamps);
    }
    // Read back from the editor rather than taken from the stored note, because the editor may
    // write the same content as different RTF. It is taken before Texte and the clipboard are
    // applied, so those count as changes. It stays empty when the template was shown, so a
    // template left untouched is still stored at the close.
    const QByteArray chargee = note.isEmpty() ? QByteArray() : fenetre.TexteRTF();
    fenetre.SurFermetureFenetre = [chargee](TFormEditeurRTFEtendu& F) { StockerNoteDestinataire(F, chargee); };
    if (!Texte.isEmpty())
        RemplacerTexte(fenetre, Texte);
    if (CopierClipBoard) {
        fenetre.Editeur().moveCursor(QTextCursor::End);
        fenetre.Editeur().paste();
    }
    AmenerAuPremierPlan();
    fenetre.setWindowModality(Qt::NonModal);
    fenetre.show();
    // Shown, the window has applied its mode, whose caption is replaced by the note's.
    fenetre.setWindowTitle(titre);
    return fenetre;
}

// Loads one exercise into a cycle's window, both at its opening and when the user changes
// exercise. The text shown before is replaced, so anything worth keeping must be stored first.
void TAppelEditeurDestNote::PreparerExercice(TFormEditeurRTFEtendu& Fenetre, const QString& Cycle, int Exercice)
{
    const bool passe = Exercice != 0 && Exercice != 10;
    Fenetre.SetAttention(passe ? QStringLiteral("Attention les années antérieures ne sont pas modifiables") : QString());
    Fenetre.setWindowTitle(passe ? QStringLiteral("Note de cycle (N-%1)").arg(Exercice)
                                 : Exercice == 10 ? QStringLiteral("Note de cycle (N+1)") : QStringLiteral("Note de Cycle (N)"));
    Fenetre.SetTexteRTF(CodePage::EncoderAnsi(ChargerNoteCycle(Exercice, Cycle, DataModuleBDDCompta().TableNOTES_CYCLE())));
    Fenetre.SetLectureSeule(passe);
    // Comes after the text is loaded; earlier, the text of the exercise being left would be
    // memorised.
    Fenetre.MemoriserTexte();
}

// There is one window per cycle, not per exercise: its name carries only the cycle, and the
// exercise shown changes inside it.
TFormEditeurRTFEtendu& TAppelEditeurDestNote::AppelerEditeurRTFNoteCycle(const QString& Cycle, int Exercice, bool Multifenetrable)
{
    const QString nom = QStringLiteral("FormEditeurRTFEtendu_") + Cycle;
    TFormEditeurRTFEtendu* fenetre = Trouver(nom);
    // A window already open is switched in place; its callbacks and modality stay as set at its
    // opening, and Multifenetrable is not used.
    if (fenetre && fenetre->isVisible()) {
        fenetre->SetExercices(ListeExercicesNote(), ItemDeExercice(Exercice));
        PreparerExercice(*fenetre, Cycle, Exercice);
        fenetre->raise();
        return *fenetre;
    }
    if (!fenetre)
        fenetre = &Fenetre(nom);
    // Read once per opening and captured by both callbacks: a change of rights counts from the
    // next opening.
    const bool rsup = FonctionAutorisee(CodeCollaborateur(), QStringLiteral("RSUP"), CodeDossier());
    fenetre->SetExercices(ListeExercicesNote(), ItemDeExercice(Exercice));
    fenetre->SetModeUtilisation(Exercice == 0 || Exercice == 10 ? TModeUtilisation::tmuSansFichier : TModeUtilisation::tmuVisuSeul);
    fenetre->SurCodeCommentaire = TraiterCommentaireNote;
    if (Exercice == 0 || Exercice == 10)
        fenetre->AjouterOutil(FOutilChamps);
    // Cycle and rsup are captured by value because the callback runs long after this method has
    // returned.
    fenetre->SurEnregistrerNote = [Cycle, rsup](TFormEditeurRTFEtendu& F) { EnregistrerNote(F, Cycle, rsup); };
    // Returning false keeps the exercise shown.
    fenetre->SurChangementExercice = [this, Cycle, rsup](TFormEditeurRTFEtendu& F, int Item) {
        // ItemAffiche still gives the exercise being left, while Item is the one asked for.
        const int affiche = ExerciceDeItem(F.ItemAffiche());
        if ((affiche == 0 || affiche == 10) && F.TexteModifie()) {
            if (ZubMessageDlg::Afficher(QStringLiteral("Votre note est en cours de modification. En changeant d'exercice vous "
                                                       "enregistrerez ces modifications.\r\nÊtes-vous sur de vouloir continuer ?"),
                                        mtInformation, mbYesNo)
                != mrYes)
                return false;
            // A note that could not be read again is not stored: the exercise stays.
            if (!F.TexteEnregistrable())
                return false;
            // Must come before PreparerExercice, which replaces the editor's text.
            EnregistrerNote(F, Cycle, rsup);
        }
        PreparerExercice(F, Cycle, ExerciceDeItem(Item));
        return true;
    };
    PreparerExercice(*fenetre, Cycle, Exercice);
    // Set before show, since Qt does not apply a change of modality to a window already visible.
    fenetre->setWindowModality(Multifenetrable ? Qt::NonModal : Qt::ApplicationModal);
    fenetre->show();
    return *fenetre;
}

// Closing, rather than hiding, lets each window run its closing steps, such as storing a
// recipient's note. The windows stay in FFiches for reuse.
void TAppelEditeurDestNote::FermetureFiches()
{
    for (const auto& fiche : FFiches)
        if (fiche->isVisible())
            fiche->close();
}

// Closes first so that notes are stored while their windows still exist. References returned
// earlier by the opening methods are no longer valid afterwards.
void TAppelEditeurDestNote::LiberationFiches()
{
    FermetureFiches();
    FFiches.clear();
}
