// Drawing of cell contents, the clipboard copy of a data grid, the countdown window, and the rule
// that chooses the user interface — in this process and in a separate one without a display.
#include "CheminsConstruits.h"
#include "Fenetres.h"

#include <ChoixInterface.h>
#include <CodePage.h>
#include <F_CompteARebours.h>
#include <FenetreCompteARebours.h>
#include <TDataSource.h>
#include <TField.h>
#include <TMemDataSet.h>
#include <U_DBGrid.h>
#include <U_ZUBDessiner.h>
#include <U_ZUBGrid.h>
#include <mdBUTTONS.h>

#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>

namespace {

// Checks four separate areas without a person at the screen. Cell drawing is judged by pixels:
// Tracer runs one drawing call on a small image and returns which columns and colours it touched.
// The grid copy is compared as tab-separated text, and the countdown window runs against a fake
// logic object that the test drives and inspects. The choice of interface is tested first as a
// plain rule over environment variables, then by starting a real program with the display
// variables removed and reading its exit code, output and report.
class DiversTest : public FenetresTest {};

// The leftmost column and the colours of the pixels that are not the background.
struct TTrace {
    // Both columns stay at -1 when nothing but background was found, which is how a test
    // recognises an empty drawing.
    int Gauche = -1;
    int Droite = -1;
    QSet<QRgb> Couleurs;
};

// Fond plays two parts: it is the brush handed to the drawing, and the colour ignored when the
// pixels are read back. Text drawn in exactly that colour would therefore go unseen.
TTrace Tracer(const std::function<void(QPainter&)>& Dessin, const QColor& Fond = Qt::white)
{
    QImage image(120, 20, QImage::Format_RGB32);
    // Grey marks what the drawing never touched, so it is skipped as well as Fond.
    image.fill(Qt::gray);
    {
        QPainter peintre(&image);
        peintre.setBrush(Fond);
        // Smoothed glyph edges would add blended shades, and the tests that expect exactly one
        // colour would fail.
        peintre.setRenderHint(QPainter::TextAntialiasing, false);
        QFont police = peintre.font();
        police.setStyleStrategy(QFont::NoAntialias);
        peintre.setFont(police);
        Dessin(peintre);
    }
    TTrace trace;
    // Scanning column by column makes the first hit the leftmost column and the last hit the
    // rightmost.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == Fond.rgb() || pixel == QColor(Qt::gray).rgb()) continue;
            if (trace.Gauche < 0) trace.Gauche = x;
            trace.Droite = x;
            trace.Couleurs.insert(pixel);
        }
    return trace;
}

TEST_F(DiversTest, DessinDesCellules)
{
    const QRect cellule(10, 0, 100, 20);
    // Zero without AffZeros: the background only.
    EXPECT_EQ(Tracer([&](QPainter& p) { ZUBDessiner::Monnaie(p, cellule, "0", false, ztcMonnetaire, 2); }).Gauche, -1);
    const TTrace zero = Tracer([&](QPainter& p) { ZUBDessiner::Monnaie(p, cellule, "0", true, ztcMonnetaire, 2); });
    EXPECT_EQ(zero.Couleurs, QSet<QRgb>{QColor(Qt::blue).rgb()});
    const TTrace negatif =
        Tracer([&](QPainter& p) { ZUBDessiner::Monnaie(p, cellule, "-12,5", true, ztcMonnetaire, 4); });
    EXPECT_EQ(negatif.Couleurs, QSet<QRgb>{QColor(Qt::red).rgb()});
    // QRect::right() is left + width - 1, here 109, so with a margin of 4 no text pixel may lie
    // beyond column 105.
    EXPECT_LE(negatif.Droite, cellule.right() - 4);
    // In a selected cell, whatever the sign, the selected text's colour.
    const QColor selection = QApplication::palette().color(QPalette::Highlight);
    const TTrace choisi = Tracer(
        [&](QPainter& p) { ZUBDessiner::Monnaie(p, cellule, "-12,5", true, ztcMonnetaire, 4); }, selection);
    EXPECT_EQ(choisi.Couleurs, QSet<QRgb>{QColor(Qt::white).rgb()});
    // A centred text wider than the cell starts 2 pixels inside its left edge.
    const TTrace large = Tracer([&](QPainter& p) {
        ZUBDessiner::Texte(p, QRect(10, 0, 30, 20), "Un texte bien trop large", false, Qt::AlignHCenter, clNone, false);
    });
    // The cell starts at 10, so the text starts at 12; two more columns are allowed for the blank
    // a glyph may have on its left.
    EXPECT_GE(large.Gauche, 12);
    EXPECT_LE(large.Gauche, 14);
    // 39 is the last column of a cell 30 wide starting at 10: the text that is too long must be
    // cut there.
    EXPECT_LE(large.Droite, 39);
    const TTrace taux =
        Tracer([&](QPainter& p) { ZUBDessiner::Taux(p, cellule, -1.5, false, Qt::AlignLeft, 2); });
    EXPECT_EQ(taux.Couleurs, QSet<QRgb>{QColor(Qt::red).rgb()});
}

TEST_F(DiversTest, CopieDeLaGrille)
{
    TMemDataSet donnees("Lignes");
    donnees.AddField("CODE", ftString, 10).DisplayLabel = "Code";
    donnees.AddField("ACTIF", ftBoolean);
    donnees.AddField("ECHEANCE", ftDateTime);
    donnees.AddField("MONTANT", ftCurrency);
    donnees.AddField("CACHE", ftString, 10).Visible = false;
    donnees.Open();
    donnees.Append();
    // The tab and the quotes would break the pasted columns; the copy is expected to give "A 1",
    // the tab turned into a space and the quotes dropped.
    donnees.FieldByName("CODE").SetAsString("A\t\"1\"");
    donnees.FieldByName("ACTIF").SetAsBoolean(true);
    // A zero date must come out as an empty cell, not as a formatted date.
    donnees.FieldByName("ECHEANCE").SetAsDateTime(0);
    // The raw value counts ten-thousandths: 12345000 is 1234.5, copied as "1 234,50".
    donnees.FieldByName("MONTANT").SetAsCurrency(Currency::FromRaw(12345000));
    donnees.Post();
    TDataSource source(&donnees);
    TDBGrid grille;
    // Empty titles exercise the fallback: CODE takes its field's DisplayLabel, "Code", while
    // ECHEANCE, which has none, shows its field name.
    grille.Columns = {{"CODE", "", true}, {"ACTIF", "Actif ?", true}, {"ECHEANCE", "", true},
                      {"MONTANT", "Montant", true}, {"CACHE", "", false}};
    grille.SetDataSource(&source);
    EXPECT_EQ(ZUBGrid::TexteDBGrid(&grille, true),
              "Code\tActif ?\tECHEANCE\tMontant\r\n"
              "A 1\tO\t\t1 234,50\r\n");
    ZUBGrid::CopierDBGridDansClipBoard(&grille, true);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Code\tActif ?"));
}

// A countdown whose logic the test watches.
struct TCompteFactice : IFenetreCompteARebours {
    int Restant = 3;
    int Essais = 0;
    QList<bool> Confirmations;
    QString Caption() const override { return "Problème de connexion (1/5)"; }
    QString TexteConseil() const override { return "Patientez quelques secondes avant de réessayer."; }
    QString CaptionReessayer() const override { return QStringLiteral("Réessayer [%1]").arg(Restant); }
    bool SecondeEcoulee() override
    {
        // From 3, the first two calls leave 2 and 1 and return false; the third reaches 0, retries
        // once and returns true.
        if (--Restant > 0) return false;
        Reessayer();
        return true;
    }
    void Reessayer() override { ++Essais; }
    // Answers are consumed in order; once the list is empty, closing is accepted.
    bool DemandeFermeture() override { return Confirmations.isEmpty() ? true : Confirmations.takeFirst(); }
};

TEST_F(DiversTest, FenetreDeCompteARebours)
{
    TCompteFactice logique;
    TFormCompteARebours fenetre(logique);
    QStringList legendes;
    // Registered before Executer, since the steps must run while the window is shown. Each caption
    // is read before its second elapses, hence 3, 2, 1.
    PendantAffichage([&] {
        for (int i = 0; i < 3; ++i) {
            legendes << fenetre.XPBitBtnReessayer->text();
            fenetre.Seconde();
        }
    });
    EXPECT_TRUE(fenetre.Executer());
    EXPECT_EQ(legendes, (QStringList{"Réessayer [3]", "Réessayer [2]", "Réessayer [1]"}));
    EXPECT_EQ(logique.Essais, 1);
    EXPECT_EQ(fenetre.windowTitle(), "Problème de connexion (1/5)");

    // Annuler refused by the confirmation, then accepted.
    logique.Restant = 30;
    // The first click is refused and leaves the window open, the second closes it; Executer then
    // returns false and no further retry is counted.
    logique.Confirmations = {false, true};
    PendantAffichage([&] {
        fenetre.XPBitBtnAnnuler->click();
        EXPECT_TRUE(fenetre.isVisible());
        fenetre.XPBitBtnAnnuler->click();
    });
    EXPECT_FALSE(fenetre.Executer());
    EXPECT_EQ(logique.Essais, 1);
}

TEST_F(DiversTest, RegleDuChoixDeLInterface)
{
    struct Cas {
        QStringList variables;
        bool autoSwitch;
        bool sansEcran;
    };
    const Cas cas[] = {
        {{}, false, true},
        {{"DISPLAY=:0"}, false, false},
        {{"WAYLAND_DISPLAY=wayland-0"}, false, false},
        {{"DISPLAY=:0"}, true, true},
        {{"DISPLAY=:0", "QT_QPA_PLATFORM=offscreen"}, false, true},
        {{"DISPLAY="}, false, true},
    };
    for (const Cas& c : cas) {
        // A default-constructed environment is empty, so the variables of the machine running the
        // tests cannot alter a case.
        QProcessEnvironment environnement;
        // Splits at the first "=": "DISPLAY=" gives a variable that is present but empty, which
        // must count as no display.
        for (const QString& v : c.variables) environnement.insert(v.section('=', 0, 0), v.section('=', 1));
        EXPECT_EQ(InterfaceSansEcranRequise(environnement, c.autoSwitch), c.sansEcran) << c.variables.join(' ').toStdString();
    }
}

// Without a display, a treatment that raises dialogs inside wait windows ends by itself and every
// answer is in the error report.
TEST(ProcessusSansEcran, LesDialoguesRepondentSeulsEtLeTraitementFinit)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    // The platform variable goes too, otherwise a value set for the test run would be inherited
    // and decide in place of the missing display.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environnement.remove(variable);
    environnement.insert("TMPDIR", dossier.path());
    QProcess processus;
    processus.setProcessEnvironment(environnement);
    processus.start(CheminConstruit("MELIX_ATTENTE_SANS_ECRAN"), {dossier.path()});
    // Two minutes at most; a dialog still waiting for an answer shows up here as a timeout.
    ASSERT_TRUE(processus.waitForFinished(120000)) << "le traitement attend quelqu'un";
    EXPECT_EQ(processus.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(processus.exitCode(), 0);
    const QString sortie = QString::fromLocal8Bit(processus.readAllStandardOutput());
    EXPECT_EQ(sortie, "sans ecran\nsuppression 7\nabandon\n");
    QFile rapport(dossier.filePath("rapport.rpt"));
    ASSERT_TRUE(rapport.open(QIODevice::ReadOnly));
    // The report holds ANSI bytes, so it is decoded before being compared with the accented UTF-8
    // lines below.
    const QString texte = CodePage::DecoderAnsi(rapport.readAll());
    for (const char* ligne : {
             "Confirmation (sans affichage) : Supprimer les mouvements N et N+1 ? -> réponse automatique : Non",
             "Avertissement (sans affichage) : Dossier protégé par un mot de passe -> réponse automatique : OK",
             "Erreur (sans affichage) : Réessayer la lecture ? -> réponse automatique : Réessayer",
             "Erreur (sans affichage) : Importer : Fichier illisible -> réponse automatique : OK"})
        EXPECT_NE(texte.indexOf(QString::fromUtf8(ligne)), -1) << ligne << "\n" << texte.toStdString();
}

} // namespace
