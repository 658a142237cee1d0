// A selection of a note dragged with the mouse on a real X display: the platform's own drag (its
// loop, its drop answer, its end on a move) rather than events played by hand. The suite
// GlisserSousX11 runs only as the child of EditeurRTF.GlisserALaSourisSousX11, under xvfb-run, the
// mouse moved by xdotool; its steps wait on the editor's events, never on time.

#include "DossierTemporaireCourt.h"
#include "F_EditeurRTFEtendu.h"
#include "InterfaceScenario.h"
#include "U_EditeurNote.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

namespace {

bool SousX11()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// The events handled until Condition holds; false when it still does not after 30 s (a step of
// the mouse lost). The wait is on the events: the deadline only ends a wait that would never end.
bool AttendreQue(const std::function<bool()>& Condition)
{
    QTimer limite;
    limite.setSingleShot(true);
    limite.start(30000);
    while (!Condition() && limite.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return Condition();
}

// xdotool's command (the pointer's moves, the left button), its failure a test's failure.
void Souris(const QStringList& Arguments)
{
    EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), Arguments), 0) << Arguments.join(u' ').toStdString();
}

// A point of the screen as xdotool takes it.
QStringList Vers(const QPoint& Point)
{
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(Point.x()), QString::number(Point.y())};
}

// The user's drag of the editor's selection from Depart to Arrivee, played on the display: the
// pointer put on the selection, the button pressed; the pointer moved to Arrivee, where Qt's drag
// begins; the button released once the drag is over the note there. Returns once the drop is
// handled and the drag's loop left.
class TGlisser : public QObject {
public:
    explicit TGlisser(TEditeurNote& Editeur) : FEditeur(Editeur)
    {
        FEditeur.viewport()->installEventFilter(this);
        // The drag's loop runs inside the editor's handling of the move, where no wait of the test
        // can end it: a drag never seen over Arrivee is let go after 30 s, the test failed rather
        // than its program left running.
        FLimite.setSingleShot(true);
        FLimite.setInterval(30000);
        connect(&FLimite, &QTimer::timeout, this, [this] {
            if (FRelache)
                return;
            FAbandonne = true;
            Relacher();
        });
    }
    ~TGlisser() override
    {
        FEditeur.viewport()->removeEventFilter(this);
        // A drag that never began leaves the button down for the next test.
        if (FPresse && !FRelache)
            Souris({QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    void Jouer(const QPoint& Depart, const QPoint& Arrivee)
    {
        QWidget& vue = *FEditeur.viewport();
        // Parked outside the window first: a pointer already on Depart would send no move there.
        Souris(Vers(QPoint(0, 0)));
        Souris(Vers(vue.mapToGlobal(Depart)));
        ASSERT_TRUE(AttendreQue([&] { return FSurvol == Depart; })) << "pointeur jamais arrivé";
        Souris({QStringLiteral("mousedown"), QStringLiteral("1")});
        ASSERT_TRUE(AttendreQue([&] { return FPresse; })) << "bouton jamais pressé";
        FArrivee = Arrivee;
        // The move starts the drag, whose loop runs inside the editor's handling of it: the
        // release is sent from there, once the drag is over the note (see eventFilter).
        FLimite.start();
        Souris(Vers(vue.mapToGlobal(Arrivee)));
        ASSERT_TRUE(AttendreQue([&] { return FRelache; })) << "glisser jamais commencé";
        ASSERT_FALSE(FAbandonne) << "glisser jamais commencé, ou jamais vu au point du dépôt";
        ASSERT_TRUE(AttendreQue([&] { return FDepose; })) << "glisser jamais lâché";
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::MouseMove:
            FSurvol = static_cast<QMouseEvent*>(Event)->position().toPoint();
            break;
        case QEvent::MouseButtonPress:
            FPresse = true;
            break;
        case QEvent::DragMove:
            if (!FRelache && static_cast<QDropEvent*>(Event)->position().toPoint() == FArrivee)
                Relacher();
            break;
        case QEvent::Drop:
            FDepose = true;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Relacher()
    {
        FRelache = true;
        Souris({QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    TEditeurNote& FEditeur;
    QTimer FLimite;
    QPoint FSurvol{-1, -1};
    QPoint FArrivee{-1, -1};
    bool FPresse = false;
    bool FRelache = false;
    bool FDepose = false;
    bool FAbandonne = false;
};

// The editor shown at a known place of the screen (no window manager moves it), laid out.
void Montrer(TFormEditeurRTFEtendu& Fenetre)
{
    Fenetre.SetModeUtilisation(TModeUtilisation::tmuSansFichier);
    Fenetre.setGeometry(40, 40, 700, 500);
    Fenetre.show();
    ASSERT_TRUE(AttendreQue([&] { return Fenetre.windowHandle() && Fenetre.windowHandle()->isExposed(); }));
}

// The middle of the insertion point at Position, in the viewport.
QPoint Point(TEditeurNote& Editeur, int Position)
{
    QTextCursor curseur(Editeur.document());
    curseur.setPosition(Position);
    return Editeur.cursorRect(curseur).center();
}

// The middle of the character at Position (and the one after it on its line), in the viewport: a
// press there is on the text, as a press that starts a drag must be.
QPoint Caractere(TEditeurNote& Editeur, int Position)
{
    const QPoint avant = Point(Editeur, Position), apres = Point(Editeur, Position + 1);
    EXPECT_EQ(avant.y(), apres.y()) << "caractère " << Position << " en fin de ligne";
    return (avant + apres) / 2;
}

class GlisserSousX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!SousX11())
            GTEST_SKIP() << "lancé sous X par EditeurRTF.GlisserALaSourisSousX11";
    }
};

} // namespace

// A selection dragged within the note to a place where it would make a word of more formats than a
// word may have: refused and said, the note unchanged whole (nothing taken out, nothing to undo),
// the selection back where it was once the drag is over.
TEST_F(GlisserSousX11, UnGlisserRefuseLaisseLaNoteEntiere)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TFormEditeurRTFEtendu fenetre;
    Montrer(fenetre);
    TEditeurNote& editeur = fenetre.Editeur();
    // Two words of 600 formats each, every other character bold, a blank after each.
    QByteArray texte = "{\\rtf1\\ansi \\pard ";
    for (int mot = 0; mot < 2; ++mot) {
        for (int i = 0; i < 600; ++i)
            texte += i % 2 ? "\\b x" : "\\b0 y";
        texte += "\\b0  ";
    }
    fenetre.SetTexteRTF(texte + "\\par}");
    editeur.document()->clearUndoRedoStacks();
    QTextCursor second(editeur.document());
    second.setPosition(601);
    second.setPosition(1201, QTextCursor::KeepAnchor);
    editeur.setTextCursor(second);
    const QString mot = second.selectedText();
    const QByteArray avant = fenetre.TexteRTF();

    scenario->Repondre(mrOk);
    TGlisser glisser(editeur);
    glisser.Jouer(Caractere(editeur, 900), Point(editeur, 300));
    ASSERT_TRUE(AttendreQue([&] { return !scenario->Dialogues().isEmpty(); })) << "refus jamais dit";
    // The selection set aside during the drag comes back through the events.
    ASSERT_TRUE(AttendreQue([&] { return editeur.textCursor().hasSelection(); }));

    EXPECT_EQ(fenetre.TexteRTF(), avant);
    EXPECT_FALSE(editeur.document()->isUndoAvailable());
    EXPECT_FALSE(editeur.document()->isRedoAvailable());
    EXPECT_EQ(editeur.textCursor().selectedText(), mot);
    EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(
        QStringLiteral("Le texte inséré formerait un mot de plus de 1 000 mises en forme")))
        << scenario->Dialogues().last().Message.toStdString();
    fenetre.SetTexteRTF("{\\rtf1\\ansi x}");
    fenetre.close();
}

// A blank and the letters after it dragged into the word before them: the drop's place looks fine
// before the move, but once Qt has taken the selection out the two words on either side of the
// blank are one, which the dropped letters would take past the formats a word may have. Refused
// whole: nothing lost, the words still apart, the refusal said.
TEST_F(GlisserSousX11, UnGlisserRefuseApresLeRetraitLaisseLaNoteEntiere)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TFormEditeurRTFEtendu fenetre;
    Montrer(fenetre);
    TEditeurNote& editeur = fenetre.Editeur();
    QByteArray texte = "{\\rtf1\\ansi \\pard ";
    for (int mot = 0; mot < 2; ++mot) {
        for (int i = 0; i < 600; ++i)
            texte += i % 2 ? "\\b x" : "\\b0 y";
        texte += "\\b0  ";
    }
    fenetre.SetTexteRTF(texte + "fin\\par}");
    editeur.document()->clearUndoRedoStacks();
    QTextCursor blanc(editeur.document());
    blanc.setPosition(600);
    blanc.setPosition(603, QTextCursor::KeepAnchor);
    editeur.setTextCursor(blanc);
    ASSERT_EQ(blanc.selectedText().toStdString(), " yx");
    const QByteArray avant = fenetre.TexteRTF();

    scenario->Repondre(mrOk);
    TGlisser glisser(editeur);
    glisser.Jouer(Caractere(editeur, 601), Point(editeur, 10));
    ASSERT_TRUE(AttendreQue([&] { return !scenario->Dialogues().isEmpty(); })) << "refus jamais dit";
    ASSERT_TRUE(AttendreQue([&] { return editeur.textCursor().hasSelection(); }));

    EXPECT_EQ(fenetre.TexteRTF(), avant);
    EXPECT_FALSE(editeur.document()->isUndoAvailable());
    // The removal undone is not left to redo: redone, it would take the selection out after all.
    EXPECT_FALSE(editeur.document()->isRedoAvailable());
    EXPECT_EQ(editeur.textCursor().selectedText().toStdString(), " yx");
    EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(
        QStringLiteral("Le texte inséré formerait un mot de plus de 1 000 mises en forme")))
        << scenario->Dialogues().last().Message.toStdString();
    fenetre.SetTexteRTF("{\\rtf1\\ansi x}");
    fenetre.close();
}

// A word dragged to the end of the note's line: moved once, nothing lost or doubled, one step to undo
// that puts it back.
TEST_F(GlisserSousX11, UnGlisserAccepteDeplaceUneFois)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TFormEditeurRTFEtendu fenetre;
    Montrer(fenetre);
    TEditeurNote& editeur = fenetre.Editeur();
    fenetre.SetTexteRTF("{\\rtf1\\ansi Premier \\b second\\b0  troisieme\\par}");
    editeur.document()->clearUndoRedoStacks();
    const QString texteAvant = editeur.toPlainText();
    ASSERT_EQ(texteAvant.toStdString(), "Premier second troisieme\n");
    QTextCursor second(editeur.document());
    second.setPosition(8);
    second.setPosition(15, QTextCursor::KeepAnchor);
    editeur.setTextCursor(second);
    ASSERT_EQ(second.selectedText(), QStringLiteral("second "));

    TGlisser glisser(editeur);
    glisser.Jouer(Caractere(editeur, 11), Point(editeur, editeur.document()->firstBlock().length() - 1));
    QCoreApplication::processEvents();

    EXPECT_EQ(editeur.toPlainText().toStdString(), "Premier troisiemesecond \n");
    EXPECT_TRUE(scenario->Dialogues().isEmpty());
    // The word keeps its bold.
    QTextCursor deplace(editeur.document());
    deplace.setPosition(18);
    deplace.setPosition(19, QTextCursor::KeepAnchor);
    EXPECT_EQ(deplace.charFormat().fontWeight(), QFont::Bold);
    editeur.undo();
    EXPECT_EQ(editeur.toPlainText().toStdString(), texteAvant.toStdString());
    EXPECT_FALSE(editeur.document()->isUndoAvailable());
    fenetre.SetTexteRTF("{\\rtf1\\ansi x}");
    fenetre.close();
}

// The suite above on a virtual X display, the mouse moved by xdotool: every test of it passes.
TEST(EditeurRTF, GlisserALaSourisSousX11)
{
    if (SousX11())
        GTEST_SKIP() << "déjà sous X";
    // Skipped on a computer without the tools, failed under continuous integration (the variable
    // CI set), whose scripts/install-deps installs them: a machine missing them would otherwise
    // pass the test without running it.
    for (const QString& outil : {QStringLiteral("xvfb-run"), QStringLiteral("xdotool")})
        if (QStandardPaths::findExecutable(outil).isEmpty()) {
            if (!qEnvironmentVariableIsEmpty("CI"))
                FAIL() << outil.toStdString() << " n'est pas installé sur la machine d'intégration (scripts/install-deps l'installe)";
            GTEST_SKIP() << "pas de " << outil.toStdString();
        }
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    // The child runs the suite whatever the filter or shard of this program's CTest entry.
    for (const char* variable : {"GTEST_FILTER", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE",
                                 "WAYLAND_DISPLAY"})
        environnement.remove(QString::fromLatin1(variable));
    environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess enfant;
    enfant.setProcessEnvironment(environnement);
    enfant.setProcessChannelMode(QProcess::MergedChannels);
    // The display's key kept in a folder of the test's own: xvfb-run makes no temporary folder of its own.
    const QTemporaryDir cle(ModeleDossierCourt(QStringLiteral("xvfb")));
    ASSERT_TRUE(cle.isValid());
    enfant.start(QStringLiteral("xvfb-run"),
                 {QStringLiteral("-a"), QStringLiteral("-f"), cle.filePath(QStringLiteral("Xauthority")), QStringLiteral("-s"),
                  QStringLiteral("-screen 0 1280x1024x24"), QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                  QStringLiteral("--gtest_filter=GlisserSousX11.*")});
    ASSERT_TRUE(enfant.waitForFinished(-1)) << enfant.errorString().toStdString();
    const QString sortie = QString::fromUtf8(enfant.readAll());
    EXPECT_EQ(enfant.exitStatus(), QProcess::NormalExit) << sortie.toStdString();
    EXPECT_EQ(enfant.exitCode(), 0) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(QStringLiteral("[  PASSED  ] 3 tests"))) << sortie.toStdString();
}
