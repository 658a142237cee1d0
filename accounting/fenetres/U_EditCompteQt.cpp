/*
 * Searches the chart while an account number or a label is typed and proposes the matches in a
 * list. Each key first stops the pending search, then goes through ToucheNavigation or
 * ToucheCaractere, which may start the timer again. When the timer fires, Completer completes the
 * text with the first match, or ChargerListe only refreshes the list. The list is filled even when
 * it is not displayed, since completion reads its first entry. RacinePrecedente spares a repeated
 * query and is reset when the focus comes in; when it leaves, the number is completed and Sortie
 * is emitted.
 */
#include "U_EditCompteQt.h"

#include "D_BDDCompta.h"
#include "U_EditCompte.h"

#include <Exceptions.h>
#include <U_CouleursQt.h>
#include <U_SecuriteCollaborateur.h>
#include <U_UtilsGestion_Acces.h>
#include <U_ZUBBdd.h>
#include <U_ZUBQuery.h>
#include <U_ZUBTable.h>
#include <U_ZUBType.h>
#include <ZubMessageDlg.h>

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

namespace {

// Milliseconds without a key before the search runs; the sizes that follow are in pixels.
constexpr int DelaiRecherche = 175;
constexpr int HauteurLigne = 16;
constexpr int LargeurCode = 100;
constexpr int LargeurLibelle = 220;
constexpr int MargeColonne = 5;
constexpr int LargeurListe = 300;

// A parameter of the table's single row, null when the table is closed or empty.
Variant ParametreTable(TZUBTable& Table, const QString& Champ)
{
    if (!Table.Active() || Table.IsEmpty())
        return Null();
    TField* champ = Table.FindField(Champ);
    return champ ? champ->Value() : Null();
}

} // namespace

// With a dossier open, its parameter switches the search, the list and the label search on or off
// together. Without one, the search is on but the list stays hidden.
TEditCompte::TEditCompte(QWidget* Parent) : TEditRacine(Parent)
{
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    const QString cpt09 = VarToStr(ParametreTable(module.TableCABINET_PARAMETRE(), QStringLiteral("CAB_CPT09")));
    if (!cpt09.isEmpty())
        ValCpt0 = cpt09[0];
    TimerRecherche.setSingleShot(true);
    TimerRecherche.setInterval(DelaiRecherche);
    connect(&TimerRecherche, &QTimer::timeout, this, &TEditCompte::ExecuterRecherchePendante);
    SetLongueurCompte(0);
    if (DossierOuvert()) {
        FRechercheInc = RechAutoCpt();
        FAffListeDeroulante = FRechercheInc;
        RechercheParLib = FRechercheInc;
    } else {
        FRechercheInc = true;
        FAffListeDeroulante = false;
    }
}

TEditCompte::~TEditCompte()
{
    // The list belongs to the window, which may outlive the edit.
    delete FListe;
}

// 0 asks for the dossier's own length. If that is 8, Zeros becomes true and the length 8; if it is
// -1, Zeros becomes false and the length stays 0. Any other value sets the length and leaves Zeros
// as it was.
void TEditCompte::SetLongueurCompte(int Valeur)
{
    TEditRacine::SetLongueurCompte(Valeur);
    if (Valeur != 0)
        return;
    const int longueur = ObtenirLongueurCompte();
    Zeros = longueur != -1;
    if (Zeros)
        TEditRacine::SetLongueurCompte(longueur);
}

// The options depend on one another: the list needs the search, and the label search and the
// forbidden accounts need the list. Switching the search off therefore clears all of them, and
// switching it on again restores none.
void TEditCompte::SetRechercheInc(bool Valeur)
{
    FRechercheInc = Valeur;
    if (!Valeur) {
        RechercheParLib = false;
        FAffListeDeroulante = false;
        FAffCptInterdit = false;
    }
}

// An edit limited to existing accounts needs the search to find them, so it is forced on; setting
// the option back to false leaves the search on.
void TEditCompte::SetCptExistant(bool Valeur)
{
    FCptExistant = Valeur;
    if (Valeur)
        SetRechercheInc(true);
}

void TEditCompte::SetAffListeDeroulante(bool Valeur)
{
    FAffListeDeroulante = Valeur && FRechercheInc;
    if (!FAffListeDeroulante) {
        RechercheParLib = false;
        FAffCptInterdit = false;
    }
}

// Has no effect unless the list is already enabled, so callers must set AffListeDeroulante first.
void TEditCompte::SetAffCptInterdit(bool Valeur)
{
    FAffCptInterdit = Valeur && FAffListeDeroulante;
}

// Label matches have to be picked from the list, so enabling this also enables the list, whereas
// disabling it leaves the list as it is.
void TEditCompte::SetRechercheParLib(bool Valeur)
{
    RechercheParLib = Valeur && FRechercheInc;
    if (RechercheParLib)
        FAffListeDeroulante = true;
}

bool TEditCompte::RechAutoCpt() const
{
    // An "O"/"N" flag.
    return VarToStr(ParametreTable(DataModuleBDDCompta().TablePARAMETRE(), QStringLiteral("PAR_RECH_CPT"))).trimmed()
           == QStringLiteral("O");
}

// ---- the search

void TEditCompte::ArreterTimer()
{
    TimerRecherche.stop();
    TimerRacine.clear();
    TimerSS = 0;
    TimerCC = false;
}

// Replaces whatever search was waiting, so a burst of keys ends in one query. Racine is used only
// when CompleterCompte is false; otherwise Completer reads the text itself when the timer fires.
void TEditCompte::DemarrerTimer(const QString& Racine, int SS, bool CompleterCompte)
{
    TimerRecherche.stop();
    TimerRacine = Racine;
    TimerSS = SS;
    TimerCC = CompleterCompte;
    TimerRecherche.start();
}

void TEditCompte::ExecuterRecherchePendante()
{
    TimerRecherche.stop();
    if (TimerCC)
        Completer(TimerSS);
    else
        ChargerListe(TimerRacine);
}

// Called at the first search that has a query to run, when the edit must already sit in a window.
// The list is a child of that window and not of the edit, whose small rectangle would clip it.
void TEditCompte::CreerListe()
{
    if (FListe)
        return;
    if (!FRechercheInc)
        throw Exception(QStringLiteral("Impossible de créer la liste déroulante (TEditCompte) !"));
    QWidget* parent = window();
    if (!parent || parent == this)
        throw Exception(QStringLiteral("Le parent doit être un \"TWinControl\" !"));
    FListe = new QTreeWidget(parent);
    FListe->hide();
    FListe->setColumnCount(2);
    FListe->setHeaderHidden(true);
    FListe->setRootIsDecorated(false);
    FListe->setUniformRowHeights(true);
    // A click on the list must not take the focus from the edit: focusOutEvent would clear the
    // entries before the click could be handled.
    FListe->setFocusPolicy(Qt::NoFocus);
    FListe->setFrameShape(QFrame::Box);
    FListe->setTextElideMode(Qt::ElideNone);
    FListe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FListe->setColumnWidth(0, LargeurCode);
    FListe->setColumnWidth(1, LargeurLibelle);
    FListe->resize(LargeurListe, FListe->height());
    connect(FListe, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Entree) { ChoisirEntree(Entree); });
}

// Returns the code of the first match. The result is empty when nothing matches, when the root
// gives no query, and also when the root is the one last searched, in which case the list is left
// as it stands.
QString TEditCompte::ChargerListe(const QString& Racine)
{
    if (Racine == RacinePrecedente)
        return QString();
    TOptionsRechercheCompte options;
    options.WhereQueryCompte = WhereQueryCompte;
    options.AffCptInterdit = FAffCptInterdit;
    options.Categories = CategorieComptes();
    const TRequeteRechercheCompte requete = RequeteRechercheCompte(Racine, options);
    // The root kept is the one returned with the query, which the next call compares with its own
    // argument.
    RacinePrecedente = requete.Racine;
    if (requete.Sql.isEmpty()) {
        CacherListe();
        return QString();
    }
    CreerListe();
    ++FNbRecherches;
    auto q = ZUBBdd::CreerRequete(DataModuleBDDCompta().DatabaseD_COMPTA(), requete.Sql, true);
    if (OnFilterRecordQueryCompte) {
        q->SetOnFilterRecord(OnFilterRecordQueryCompte);
        q->SetFiltered(true);
    }
    CacherListe();
    FListe->clear();
    q->First();
    if (q->Eof())
        return QString();
    const QColor jaune = VersQColor(CouleurJaune());
    const QFontMetrics mesure(FListe->font());
    int largeurCode = 0;
    int largeurLibelle = 0;
    for (; !q->Eof(); q->Next()) {
        const QString code = q->FieldByName(QStringLiteral("CPT_CODE")).AsString();
        const QString libelle = q->FieldByName(QStringLiteral("CPT_LIB")).AsString();
        auto* entree = new QTreeWidgetItem(FListe, {code, libelle});
        entree->setBackground(0, jaune);
        entree->setSizeHint(0, QSize(0, HauteurLigne));
        entree->setSizeHint(1, QSize(0, HauteurLigne));
        largeurCode = std::max(largeurCode, mesure.horizontalAdvance(code));
        largeurLibelle = std::max(largeurLibelle, mesure.horizontalAdvance(libelle));
    }
    // The first match becomes the current entry, so Enter and the arrows have a starting point.
    FListe->setCurrentItem(FListe->topLevelItem(0));
    if (FAffListeDeroulante) {
        // Columns fit their widest text plus a margin: a code of 60 pixels and a label of 150 give
        // columns of 65 and 155 and a list 225 wide. The fixed widths serve when all the texts of
        // a column are empty.
        const int colonneCode = largeurCode > 0 ? largeurCode + MargeColonne : LargeurCode;
        const int colonneLibelle = largeurLibelle > 0 ? largeurLibelle + MargeColonne : LargeurLibelle;
        FListe->setColumnWidth(0, colonneCode);
        FListe->setColumnWidth(1, colonneLibelle);
        FListe->resize(colonneCode + colonneLibelle + MargeColonne, FListe->height());
        MontrerListe();
    }
    return FListe->topLevelItem(0)->text(0);
}

// SS is the caret position before the last key, so the selection starts just after the typed
// character. Typing the last 1 of "411" gives SS = 2; if the text becomes "41100000", the five
// characters from position 3 are selected, and the next key replaces them.
void TEditCompte::Completer(int SS)
{
    const QString t = text();
    QString r;
    if (!FRechercheInc)
        r = t;
    else if (TableCompteVide)
        r = FCptExistant ? QString() : t;
    else if (!ListeVide() && FListe->topLevelItem(0)->text(0) == t)
        r = t;
    else
        r = ChargerListe(t);
    // The typed text is kept when there is no proposal, when it is a single character, or when new
    // accounts are accepted and the proposal does not begin with it. With FCptExistant a longer
    // text gives way to the first match even if that begins differently.
    if (r.isEmpty() || t.size() == 1 || (!FCptExistant && !r.startsWith(t)))
        r = t;
    r = AvecZerosTerminaux(r, Zeros, FCptExistant, Taille());
    setText(r);
    const int debut = std::min(SS + 1, static_cast<int>(r.size()));
    setSelection(debut, static_cast<int>(r.size()) - debut);
}

void TEditCompte::AjouterZerosTerminaux()
{
    setText(AvecZerosTerminaux(text(), Zeros, FCptExistant, Taille()));
}

// ---- the list

bool TEditCompte::ListeVide() const
{
    return !FListe || FListe->topLevelItemCount() == 0;
}

bool TEditCompte::ListeVisible() const
{
    return FListe && FListe->isVisible();
}

// The geometry is worked out in the coordinates of the list's parent window, hence the mapping of
// the edit's origin.
void TEditCompte::PlacerListe()
{
    if (!FListe)
        return;
    QWidget* parent = FListe->parentWidget();
    TPlacementListe p;
    p.Controle = QRect(mapTo(parent, QPoint(0, 0)), size());
    p.Client = parent->size();
    p.NbEntrees = FListe->topLevelItemCount();
    p.HauteurLigne = HauteurLigne;
    p.Largeur = FListe->width();
    p.Bordure = FListe->frameWidth();
    FListe->setGeometry(PlacerListeComptes(p));
}

void TEditCompte::MontrerListe()
{
    PlacerListe();
    FListe->show();
    FListe->raise();
}

void TEditCompte::CacherListe()
{
    if (FListe)
        FListe->hide();
}

int TEditCompte::EntreeSelectionnee() const
{
    return FListe ? FListe->indexOfTopLevelItem(FListe->currentItem()) : -1;
}

void TEditCompte::MontrerEntree(int Index)
{
    QTreeWidgetItem* entree = FListe->topLevelItem(Index);
    FListe->setCurrentItem(entree);
    FListe->scrollToItem(entree);
    const bool libelle = text().startsWith(u'+');
    // Read before setText, which moves the caret. With "41" typed and the caret at 2, showing
    // "411000" leaves "41" unselected and selects the rest; 255 simply reaches the end of the
    // text. In a label search the selection starts at 1.
    const int debut = libelle ? 1 : cursorPosition();
    setText(entree->text(0));
    setSelection(debut, 255);
}

// The text is taken from Entree before the list is cleared, because clearing deletes the entry.
void TEditCompte::ChoisirEntree(QTreeWidgetItem* Entree)
{
    CacherListe();
    setText(Entree->text(0));
    FListe->clear();
    setFocus();
    selectAll();
}

// Acts only on a visible list with a current entry. The entry replaces the text when that is a
// label search or a lone "C" or "F"; a typed number stays as Completer left it.
void TEditCompte::Valider()
{
    if (!FRechercheInc || !ListeVisible() || EntreeSelectionnee() < 0)
        return;
    CacherListe();
    const QString texte = text();
    if (PosiCarIntitule(texte) > 0 || texte == QStringLiteral("C") || texte == QStringLiteral("F")) {
        setText(FListe->currentItem()->text(0));
        selectAll();
    }
}

// The list belongs to the window and does not follow the edit by itself, so it is placed again
// here and in moveEvent.
void TEditCompte::resizeEvent(QResizeEvent* Evenement)
{
    TEditRacine::resizeEvent(Evenement);
    if (FAffListeDeroulante && ListeVisible())
        PlacerListe();
}

void TEditCompte::moveEvent(QMoveEvent* Evenement)
{
    TEditRacine::moveEvent(Evenement);
    if (FAffListeDeroulante && ListeVisible())
        PlacerListe();
}

// ---- keys

void TEditCompte::keyPressEvent(QKeyEvent* Evenement)
{
    // A search still waiting was meant for the text before this key and must not run on the new
    // one.
    ArreterTimer();
    if (FRechercheInc && ToucheNavigation(Evenement))
        return;
    const QString caractere = Evenement->text();
    // Delete and Escape can carry a one-character control text, so they are named here to keep
    // them from being handled as typed characters.
    if (caractere.size() != 1 || Evenement->key() == Qt::Key_Delete || Evenement->key() == Qt::Key_Escape) {
        TEditRacine::keyPressEvent(Evenement);
        return;
    }
    ToucheCaractere(Evenement);
}

// Enter, Escape, the arrows, F4 and Delete; true when the key was handled whole.
bool TEditCompte::ToucheNavigation(QKeyEvent* Evenement)
{
    FValideParToucheEntree = false;
    const int touche = Evenement->key();
    const bool entree = touche == Qt::Key_Return || touche == Qt::Key_Enter;
    // The key has just stopped the timer, so the search is run at once: a number typed quickly and
    // followed by Enter is still completed.
    if (entree && ListeVide())
        ChargerListe(text());
    if (Evenement->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int ss = hasSelectedText() ? selectionStart() : cursorPosition();
    // Works out the text as Delete will leave it, since the key itself is applied only after this
    // method returns false. "411000" with "000" selected gives the root "411"; without a selection
    // one character is removed at the caret.
    auto rechercherSansSelection = [&] {
        QString t = text();
        t.remove(ss, std::max(1, static_cast<int>(selectedText().size())));
        DemarrerTimer(t, ss, false);
    };
    if (ListeVide()) {
        if (touche == Qt::Key_Down || touche == Qt::Key_F4) {
            // Searches on what stands before the caret, with at least one character: "411000" with
            // the caret at 3 gives "411", and with the caret at 0 gives "4".
            DemarrerTimer(text().left(std::max(1, ss)), ss, false);
            return true;
        }
        if (touche == Qt::Key_Delete)
            rechercherSansSelection();
        return false;
    }
    const int n = FListe->topLevelItemCount();
    const int courante = EntreeSelectionnee();
    switch (touche) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FValideParToucheEntree = true;
        // Passing the text's length as SS puts the start of the selection at or beyond the end of
        // what was typed.
        Completer(static_cast<int>(text().size()));
        Valider();
        // False lets Enter carry on through keyPressEvent after the account has been completed.
        return false;
    case Qt::Key_Escape:
        if (!ListeVisible())
            return false;
        CacherListe();
        return true;
    case Qt::Key_Up:
        if (courante > 0) {
            MontrerEntree(courante - 1);
            if (FAffListeDeroulante && !ListeVisible())
                MontrerListe();
        } else {
            CacherListe();
        }
        return true;
    case Qt::Key_Down: {
        // Going down from the last entry closes the list; this flag keeps the test after it from
        // opening it again at once.
        bool cachee = false;
        if (courante < n - 1) {
            if (text().size() == 1 && courante == 0)
                FListe->scrollToItem(FListe->topLevelItem(0));
            else
                MontrerEntree(courante + 1);
        } else if (ListeVisible()) {
            CacherListe();
            cachee = true;
        }
        if (!cachee && FAffListeDeroulante && !ListeVisible())
            MontrerListe();
        return true;
    }
    case Qt::Key_Delete:
        rechercherSansSelection();
        return false;
    case Qt::Key_F4:
        if (!FAffListeDeroulante || ListeVisible())
            CacherListe();
        else
            MontrerListe();
        return true;
    default:
        return false;
    }
}

void TEditCompte::ToucheCaractere(QKeyEvent* Evenement)
{
    const QChar c = Evenement->text().at(0);
    const int ss = hasSelectedText() ? selectionStart() : cursorPosition();
    const QString texte = text();
    const int posLibelle = PosiCarIntitule(texte);
    // A "+" opening a label search or a leading "*" only refreshes the list. The root is read
    // after FiltrerTouche, once the key has been dealt with.
    if ((c == u'+' && RechercheParLib && posLibelle == 0) || (c == u'*' && texte.isEmpty())) {
        FiltrerTouche(Evenement);
        DemarrerTimer(text(), 0, false);
        return;
    }
    const bool partieLibelle = posLibelle > 0 && ss >= posLibelle;
    if (c == u'\b') {
        if (!FRechercheInc) {
            TEditRacine::keyPressEvent(Evenement);
            return;
        }
        // Everything from the character before the caret onwards is dropped, including a selected
        // completion: "411000" with "000" selected becomes "41". Removing the selection alone
        // would give back "411". The search that follows does not complete, or it would undo the
        // erasure.
        setText(texte.left(std::max(0, ss - 1)));
        DemarrerTimer(text(), ss, false);
        setCursorPosition(static_cast<int>(text().size()));
        Evenement->accept();
        return;
    }
    // In the label part the root is built by hand, as the key is not in the text yet: "+du" and
    // "p" give "+dup". The key then goes straight to QLineEdit, past the account handling of
    // TEditRacine.
    if (partieLibelle) {
        QString avecTouche = texte;
        avecTouche.remove(ss, static_cast<int>(selectedText().size())).insert(ss, c);
        DemarrerTimer(avecTouche, ss, false);
        QLineEdit::keyPressEvent(Evenement);
        return;
    }
    const TResultatTouche r = FiltrerTouche(Evenement);
    if (r.Decision != TDecisionTouche::Passe || c == u'\r')
        return;
    // The root is left empty because Completer reads the text when the timer fires; ss is the
    // caret before the key, as Completer expects.
    DemarrerTimer(QString(), ss, true);
}

// ---- focus and checks

void TEditCompte::focusInEvent(QFocusEvent* Evenement)
{
    TEditRacine::focusInEvent(Evenement);
    FValideParToucheEntree = false;
    if (FRechercheInc) {
        // Read again at each entry, as accounts may have been created meanwhile. While it is true,
        // Completer runs no query.
        TableCompteVide = DataModuleBDDCompta().NbCompteSansCol() == 0;
        RacinePrecedente.clear();
        CacherListe();
    }
}

void TEditCompte::focusOutEvent(QFocusEvent* Evenement)
{
    TEditRacine::focusOutEvent(Evenement);
    // Another window taking the focus (a message, a menu) is no exit: the focus comes back here.
    if (Evenement->reason() == Qt::ActiveWindowFocusReason || Evenement->reason() == Qt::PopupFocusReason)
        return;
    // Stopped first, so that a late search cannot bring the list back after the edit has been
    // left.
    ArreterTimer();
    CacherListe();
    if (FListe)
        FListe->clear();
    if (text().isEmpty())
        return;
    const QString majuscules = ZUBChaine::ConvertirEnMajuscule(text());
    setText(majuscules);
    for (QChar c : majuscules) {
        if (c == u'*' || CaractereCompteAutorise(c))
            continue;
        ZubMessageDlg::Afficher(QStringLiteral("Caractère interdit dans le numéro de compte !"), mtWarning, {mbOK});
        setFocus();
        return;
    }
    AjouterZerosTerminaux();
    setText(text().trimmed());
    // Reached only with a non-empty text of accepted characters, after the zeros were added, so
    // receivers read the completed number.
    emit Sortie();
}

TSaisieCompte TEditCompte::Saisie() const
{
    TSaisieCompte s;
    s.Texte = text();
    s.ValCpt0 = ValCpt0;
    s.Zeros = Zeros;
    s.CptExistant = FCptExistant;
    s.Taille = Taille();
    return s;
}

// Runs the check on a copy of the edit's state, then writes the number back even after a refusal,
// since the check may have completed it before failing. An unchanged text is not set again, which
// would lose the caret and the selection.
bool TEditCompte::ControlerCompte(TZUBTable& TableCompte, const QString& CodeJournal, bool Focaliser, bool AvecFiche,
                                  QWidget* FicheCentrage, TDateTime DateEcriture)
{
    TSaisieCompte saisie = Saisie();
    TParametresControleCompte p;
    p.TableCompte = &TableCompte;
    p.CodeJournal = CodeJournal;
    p.AvecFiche = AvecFiche;
    p.FicheCentrage = FicheCentrage;
    p.DateEcriture = DateEcriture;
    p.FicheCompte = FicheCompte;
    const bool correct = ControlerCompteSaisi(saisie, p);
    if (saisie.Texte != text())
        setText(saisie.Texte);
    if (!correct && Focaliser)
        setFocus();
    return correct;
}

// The right asked for is "CCC" followed by the category, so "CCCF" for a supplier account. An
// empty text, or the literal "EditCompte", needs no right.
bool TEditCompte::VerificationSecurite()
{
    const QString texte = text();
    if (texte.isEmpty() || texte == QStringLiteral("EditCompte"))
        return true;
    const QChar categorie = Categorie();
    const QString fonction = QStringLiteral("CCC") + categorie;
    if (FonctionAutorisee(CodeCollaborateur(), fonction, CodeDossier()))
        return true;
    const QString genre = categorie == u'C' ? QStringLiteral("clients")
                        : categorie == u'F' ? QStringLiteral("fournisseur")
                                            : QStringLiteral("généraux");
    ZubMessageDlg::Afficher(QStringLiteral("Votre profil de sécurité ne vous autorise pas à créer des comptes ") + genre,
                            mtWarning, {mbOK});
    return false;
}
