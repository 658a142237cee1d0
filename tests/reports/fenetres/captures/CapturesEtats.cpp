// Pictures of the report windows: the fill-in window of an invoice line with its selection, then
// the same window while a value is typed with its help text above the editor, then scrolled in a
// lower window; the note editor of a recipient and of a past cycle note; and a template with a button,
// a pie chart and a picture document (scripts/screenshots runs it under Xvfb).

#include "../../../widgets/captures/Capture.h"

#include "F_EditeurRTFEtendu.h"
#include "U_FenetreModification.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The note editor of a recipient with its synthesis panel above the note, then a cycle note of a
// past exercise with its exercise list.
void CapturerEditeurs(const QString& Sortie)
{
    // Both editors are locals that live to the end of the function, so each one is hidden after
    // its picture rather than destroyed, and only one of them is on the screen at a time.
    TFormEditeurRTFEtendu destinataire;
    destinataire.SetModeUtilisation(TModeUtilisation::tmuSansFichier);
    destinataire.setWindowTitle(QStringLiteral("Expert-comptable"));
    // In RTF, \'e9 is the byte E9 in hexadecimal, an é in the Windows ANSI code page, so the note
    // stays plain ASCII in the source. The braces bound each bold part: the bold stops at the
    // closing brace without a \b0.
    destinataire.SetNoteAuto(QByteArray("{\\rtf1\\ansi {\\b CYCLE F - Fournisseurs}\\par\\par {\\b * 401000 : Fournisseurs}\\par "
                                        "{\\b Note de compte / Point en suspens (non regl\\'e9) / COL1 le 10/06/2024}\\par "
                                        "Facture Durand non rapproch\\'e9e\\par}"));
    destinataire.SetAfficherNoteAuto(true);
    destinataire.Editeur().setHtml(QStringLiteral("<p><b>Synthèse de la mission</b></p><p>Les comptes fournisseurs sont "
                                                  "justifiés au [DATE_FEX_N].</p><p>[BALANCE;401:409]</p>"));
    // The picture needs only the tool's label and nothing here clicks it, so an empty action is
    // enough.
    struct TOutil : TOutilsEditeurRTF {
        void Executer(TFormEditeurRTFEtendu&) override {}
    };
    auto outil = std::make_shared<TOutil>();
    outil->Libelle = QStringLiteral("Ajout de champs dynamiques...");
    destinataire.AjouterOutil(outil);
    destinataire.show();
    // The wait gives up after Qt's default timeout and returns false. That is only written to
    // stderr: the picture is still taken, and may then show a window not fully drawn.
    if (!QTest::qWaitForWindowExposed(&destinataire))
        std::fprintf(stderr, "fenêtre non exposée\n");
    EnregistrerCapture(destinataire, Sortie, QStringLiteral("editeur-note-destinataire"));
    destinataire.SupprimerMenuOutils = false;
    destinataire.hide();

    TFormEditeurRTFEtendu cycle;
    cycle.SetModeUtilisation(TModeUtilisation::tmuVisuSeul);
    // Counted from zero, entry 2 of this list is N-1, the exercise named in the window's title
    // below.
    cycle.SetExercices({QStringLiteral("N (01/01/2024 - 31/12/2024)"), QStringLiteral("N+1 (01/01/2025 - 31/12/2025)"),
                        QStringLiteral("N-1 (01/01/2023 - 31/12/2023)")},
                       2);
    cycle.SetAttention(QStringLiteral("Attention les années antérieures ne sont pas modifiables"));
    cycle.Editeur().setPlainText(QStringLiteral("Cycle validé sans réserve."));
    cycle.show();
    cycle.setWindowTitle(QStringLiteral("Note de cycle (N-1)"));
    cycle.SetLectureSeule(true);
    if (!QTest::qWaitForWindowExposed(&cycle))
        std::fprintf(stderr, "fenêtre non exposée\n");
    EnregistrerCapture(cycle, Sortie, QStringLiteral("editeur-note-cycle"));
    cycle.hide();
}

// A design window: what a template editor shows of a sheet.
class TFeuilleConception : public TCFenetre {
public:
    // Empty because the design window is only pictured: nothing has to follow the selection.
    void ChangerSelection(TCComposant*, bool) override {}
};

} // namespace

// Builds two templates in memory, saves each to a temporary file and has the windows load that
// file, so the pictures show what survives a save and a load. The first argument is the folder for
// the pictures, the current one by default. The exit code is 0 even when a window was never
// exposed, so stderr has to be read to know it.
int main(int argc, char** argv)
{
    // Must exist before any widget, and before the logo's text is drawn with a font.
    QApplication app(argc, argv);
    const QString sortie = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Deleted with its contents when main returns. Declared before the windows, it is destroyed
    // after them, so the files they loaded outlast them.
    QTemporaryDir dossier;
    TModeleMTE m;
    m.Header._NomEtat = QStringLiteral("Facture");
    // The model owns the band through Adopter; the pointer returned is only borrowed and must not
    // be deleted. Each band is given a top of 0 here, so the code below reads positions from the
    // bands' Rect once all three are added, instead of assuming them.
    const auto bande = [&](TTypeBande Type, int Hauteur) {
        TCBande* b = m.Adopter(std::make_unique<TCBande>());
        b->SetTypeBande(Type);
        b->Rect = {0, 0, 748, Hauteur};
        m.Bandes.Ajoute(b, true);
        return b;
    };
    TCBande* entete = bande(tbHautDePage, 80);
    TCBande* ligne = bande(tbDetail, 60);
    bande(tbBasDePage, 60);
    auto* titre = m.Adopter(std::make_unique<TCLabel>());
    titre->Rect = {20, 20, 400, 50};
    titre->Caption = QStringLiteral("FACTURE N° 2025-117");
    titre->Police.Taille = 16;
    titre->Police.Style = fsGras;
    m.Composants.Ajoute(titre);
    auto* cadre = m.Adopter(std::make_unique<TCShape>());
    // With a header ending at 80, the frame runs from 85 to 135: 50 high, it keeps a margin of 5
    // above and below in a detail band of 60 that follows the header.
    cadre->Rect = {10, entete->Rect.Bottom + 5, 738, entete->Rect.Bottom + 55};
    cadre->Brosse = bsClear;
    m.Composants.Ajoute(cadre);
    // C must come straight from new, since the unique_ptr built here takes it over. Its concrete
    // type is deduced from the argument and kept in the returned pointer, which is what lets the
    // TCCalcul below be given its rule in the same statement.
    const auto champ = [&](auto* C, int X, const QString& Code, const QString& Valeur, TNiveauTab Niveau) {
        auto* c = m.Adopter(std::unique_ptr<std::remove_pointer_t<decltype(C)>>(C));
        c->Rect = {X, ligne->Rect.Top + 20, X + 120, ligne->Rect.Top + 40};
        c->SetCode(Code);
        c->SetEnChaine(Valeur);
        c->TypeChamp = ztcMonnetaire;
        c->NiveauTab = Niveau;
        m.Composants.Ajoute(c);
        return c;
    };
    champ(new TCRubrique, 30, QStringLiteral("QTE"), QStringLiteral("2"), ntModif);
    champ(new TCRubrique, 200, QStringLiteral("PU"), QStringLiteral("12,5"), ntModif);
    // The starting value agrees with the rule: 2 x 12,5 = 25.
    champ(new TCCalcul, 400, QStringLiteral("LIGNE"), QStringLiteral("25"), ntDispo)->SetRegle(QStringLiteral("[QTE]*[PU]"));
    const QString fichier = dossier.filePath(QStringLiteral("FACTURE.MTE"));
    EnregistrerModeleMTE(fichier, m);

    TCModification fenetre;
    // Only PU has a help text; the other fields get an empty string. The picture of the typing
    // therefore shows help only if the field being edited is PU.
    fenetre.SurEditHint = [](TCRubrique& C) {
        return C.Code() == QStringLiteral("PU") ? QStringLiteral("Prix unitaire hors taxes, en euros") : QString();
    };
    fenetre.RecupererSurFeuille(fichier);
    fenetre.resize(800, 260);
    fenetre.show();
    if (!QTest::qWaitForWindowExposed(&fenetre))
        std::fprintf(stderr, "fenêtre non exposée\n");
    EnregistrerCapture(fenetre, sortie, QStringLiteral("modification-etat"));
    // Tab moves on from the first field. The first digit is sent to the window itself and the
    // following keys to its editor, so the order matters: the editor has to be taking the input
    // before it is sent the rest.
    QTest::keyClick(&fenetre, Qt::Key_Tab);
    QTest::keyClicks(&fenetre, QStringLiteral("1"));
    QTest::keyClicks(&fenetre.Editeur(), QStringLiteral("7.25"));
    EnregistrerCapture(fenetre, sortie, QStringLiteral("modification-etat-saisie"));
    QTest::keyClick(&fenetre.Editeur(), Qt::Key_Return);
    EnregistrerCapture(fenetre, sortie, QStringLiteral("modification-etat-validee"));
    // A window lower than its page, scrolled down by two Page Down.
    fenetre.resize(800, 120);
    // The bands add up to 80 + 60 + 60 = 200 in height, more than the 120 of the window, which
    // leaves something to scroll.
    QTest::keyClick(&fenetre, Qt::Key_PageDown);
    QTest::keyClick(&fenetre, Qt::Key_PageDown);
    EnregistrerCapture(fenetre, sortie, QStringLiteral("modification-etat-defilee"));
    fenetre.FermeOp = foJamaisValider;

    // A sales sheet: a button over the page, a chart of its figures, the firm's logo as document.
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(QColor(0x1E, 0x5A, 0xA8));
    {
        // The block ends the painter before the image is saved, so that all its drawing is in the
        // image by then.
        QPainter p(&logo);
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("Arial"), 14, QFont::Bold));
        p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("LOGO"));
    }
    // The picture component below is given this path, so the file has to stay in place while the
    // sheets are loaded and drawn. The .png suffix also chooses the format save() writes.
    const QString image = dossier.filePath(QStringLiteral("logo.png"));
    logo.save(image);
    TModeleMTE v;
    v.Header._NomEtat = QStringLiteral("Ventes");
    TCBande* page = v.Adopter(std::make_unique<TCBande>());
    page->SetTypeBande(tbDetail);
    page->Rect = {0, 0, 748, 360};
    v.Bandes.Ajoute(page, true);
    int x = 20;
    QString points;
    // The fields start at x = 20, 140 and 260, each 100 wide with a gap of 20; the last ends at
    // 360, short of the button at 400.
    for (const auto& [code, valeur] : {std::pair{"T1", "120"}, std::pair{"T2", "80"}, std::pair{"T3", "150"}}) {
        auto* d = v.Adopter(std::make_unique<TCRubrique>());
        d->Rect = {x, 20, x + 100, 40};
        d->SetCode(QString::fromLatin1(code));
        d->SetEnChaine(QString::fromLatin1(valeur));
        d->NiveauTab = ntModif;
        v.Composants.Ajoute(d);
        // A backslash separates the points, none before the first, and mid(1) drops the T of the
        // code. The three turns give: T1 "Trimestre 1"\T2 "Trimestre 2"\T3 "Trimestre 3".
        points += (points.isEmpty() ? QString() : QStringLiteral("\\")) + QString::fromLatin1(code) + QStringLiteral(" \"Trimestre ")
                  + QString::fromLatin1(code).mid(1) + u'"';
        x += 120;
    }
    auto* titreVentes = v.Adopter(std::make_unique<TCLabel>());
    titreVentes->Rect = {440, 220, 740, 245};
    titreVentes->Caption = QStringLiteral("Ventes de l'exercice");
    titreVentes->Police.Taille = 12;
    titreVentes->AncreStyle = esTitre;
    v.Composants.Ajoute(titreVentes);
    auto* bouton = v.Adopter(std::make_unique<TCBouton>());
    bouton->Rect = {400, 18, 500, 43};
    bouton->Libelle = QStringLiteral("Recalculer");
    v.Composants.Ajoute(bouton);
    auto* graphique = v.Adopter(std::make_unique<TCChart>());
    graphique->Rect = {20, 60, 420, 340};
    graphique->Titre = QStringLiteral("Ventes par trimestre");
    graphique->Legende = true;
    // The series holds no figures: its points name the fields T1 to T3 by code, and the values are
    // theirs. A code changed in the loop changes in both places, as points is built from it. Kind
    // 0 draws bars.
    graphique->AjouterSerie({QStringLiteral("Ventes"), 0, u'V', 0x0000FF, points});
    v.Composants.Ajoute(graphique);
    auto* ole = v.Adopter(std::make_unique<TCOle>());
    ole->Rect = {480, 80, 530, 130};
    ole->NomFichier = image;
    v.Composants.Ajoute(ole);
    const QString ventes = dossier.filePath(QStringLiteral("VENTES.MTE"));
    EnregistrerModeleMTE(ventes, v);
    TCModification feuille;
    feuille.resize(800, 420);
    feuille.RecupererSurFeuille(ventes);
    feuille.show();
    if (!QTest::qWaitForWindowExposed(&feuille))
        std::fprintf(stderr, "fenêtre non exposée\n");
    EnregistrerCapture(feuille, sortie, QStringLiteral("modification-etat-bouton-graphique-ole"));
    feuille.FermeOp = foJamaisValider;
    feuille.close();

    // The same sheet in a design window: the band outlined with its caption and grid, the fields
    // by their code, the button as a button face, the title's anchor tagged.
    TFeuilleConception conception;
    conception.resize(800, 420);
    conception.RecupererSurFeuille(ventes);
    // Set on the loaded sheet, hence after RecupererSurFeuille: the grid and the name reach this
    // picture only, neither the saved file nor the model v.
    conception.FondDePage().LComposant(1)->Grille = true;
    conception.FondDePage().LComposant(1)->Nom = QStringLiteral("Ventes");
    conception.show();
    if (!QTest::qWaitForWindowExposed(&conception))
        std::fprintf(stderr, "fenêtre non exposée\n");
    EnregistrerCapture(conception, sortie, QStringLiteral("conception-etat"));
    CapturerEditeurs(sortie);
    return 0;
}
