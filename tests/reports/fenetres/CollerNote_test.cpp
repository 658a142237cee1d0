// What a note takes in by a paste, a drop or the keyboard: measured as the note would store it and
// refused whole, said, when it would take the note past the size it may be stored in; and a pasted
// HTML text that names files, pipes or devices, none of them read.

#include "F_EditeurRTFEtendu.h"
#include "InterfaceScenario.h"
#include "U_EcritureRTF.h"
#include "U_TexteRiche.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The editor shown without a file, 600 by 400, its showing over.
void MontrerPourColler(TFormEditeurRTFEtendu& Fenetre)
{
    Fenetre.SetModeUtilisation(TModeUtilisation::tmuSansFichier);
    Fenetre.resize(600, 400);
    Fenetre.show();
    QApplication::processEvents();
}

// The data pasted (from the clipboard) or dropped from another program at the caret; whether the
// drop was taken.
bool InsererDonnees(TEditeurNote& Editeur, QMimeData* Donnees, bool Depot)
{
    if (!Depot) {
        QApplication::clipboard()->setMimeData(Donnees);
        Editeur.paste();
        QApplication::processEvents();
        return false;
    }
    const std::unique_ptr<QMimeData> donnees(Donnees);
    const QPointF ici = Editeur.cursorRect().center();
    QDragEnterEvent entree(ici.toPoint(), Qt::CopyAction, donnees.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Editeur.viewport(), &entree);
    QDropEvent lacher(ici, Qt::CopyAction, donnees.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Editeur.viewport(), &lacher);
    QApplication::processEvents();
    return lacher.isAccepted() && lacher.dropAction() != Qt::IgnoreAction;
}

// A photograph's grain: its PNG about three bytes a pixel, as large as pictures come.
QByteArray GrainPng(int Largeur, int Hauteur)
{
    QImage image(Largeur, Hauteur, QImage::Format_RGB32);
    QRandomGenerator hasard(11);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, hasard.generate() | 0xFF000000u);
    QByteArray png;
    QBuffer tampon(&png);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return png;
}

QString ImageHtml(const QByteArray& Png)
{
    return QStringLiteral("<p>Photo <img src=\"data:image/png;base64,%1\"></p>").arg(QString::fromLatin1(Png.toBase64()));
}

// Lines of 99 characters, Caracteres in all.
QString LignesDe(qsizetype Caracteres)
{
    QString texte;
    while (texte.size() < Caracteres)
        texte += QString(99, u'x') + u'\n';
    texte.truncate(Caracteres);
    return texte;
}

} // namespace

// Each road in, pasted and dropped, into a note that holds a first paragraph: what the note would
// store past its million characters is refused whole and said, the note as it was, nothing to
// undo, the drop not taken. A picture in HTML is the browser's « copier l'image »; the note's own
// format, a note copied into itself; plain text under the bound in characters but past it in RTF
// (each line's paragraph mark).
TEST(CollerNote, ChaqueVoieBorneeParCeQueLaNoteStocke)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TFormEditeurRTFEtendu fenetre;
    MontrerPourColler(fenetre);
    TEditeurNote& editeur = fenetre.Editeur();
    // A note of 600 000 characters of RTF, in its own format: with the note of 400 000, past the bound.
    QTextDocument grande;
    QTextCursor(&grande).insertText(LignesDe(500000));
    const QByteArray noteGrande = EcrireRTF(grande);
    ASSERT_GT(noteGrande.size(), 550000);
    // A note of 400 000 characters of text.
    QTextDocument moyenne;
    QTextCursor(&moyenne).insertText(QStringLiteral("Premier paragraphe\n") + LignesDe(400000));
    const QByteArray noteMoyenne = EcrireRTF(moyenne);
    const QByteArray petite = "{\\rtf1\\ansi Premier paragraphe\\par}";
    struct TCas {
        const char* Nom;
        std::function<void(QMimeData&)> Remplir;
        QString Refus;
        QByteArray Note;
    };
    const QString depasse = QStringLiteral("Le texte inséré porterait la note à ");
    const TCas cas[] = {
        // 800 by 800: over the bound of a picture's bytes, refused before it is decoded.
        {"picture in HTML past a picture's bound", [](QMimeData& D) { D.setHtml(ImageHtml(GrainPng(800, 800))); },
         QStringLiteral("Une image du texte compte "), petite},
        // 300 by 300: within it, but its PNG written out in a note of 400 000 characters takes it
        // past the note's bound.
        {"picture in HTML past the note's bound", [](QMimeData& D) { D.setHtml(ImageHtml(GrainPng(300, 300))); }, depasse,
         noteMoyenne},
        {"the note's own format", [&](QMimeData& D) {
             D.setData(TEditeurNote::FormatPressePapiersRTF, noteGrande);
             D.setText(QStringLiteral("x"));
         }, depasse, noteMoyenne},
        {"plain lines under the bound in characters", [](QMimeData& D) { D.setText(LignesDe(990000)); }, depasse, petite},
        {"a small picture in HTML", [](QMimeData& D) { D.setHtml(ImageHtml(GrainPng(20, 10))); }, QString(), noteMoyenne},
    };
    for (const TCas& c : cas)
        for (const bool depot : {false, true}) {
            SCOPED_TRACE(std::string(c.Nom) + (depot ? " dropped" : " pasted"));
            fenetre.SetTexteRTF(c.Note);
            editeur.document()->clearUndoRedoStacks();
            editeur.moveCursor(QTextCursor::End);
            const QByteArray avant = fenetre.TexteRTF();
            const int dialogues = int(scenario->Dialogues().size());
            if (!c.Refus.isEmpty())
                scenario->Repondre(mrOk);
            auto* donnees = new QMimeData;
            c.Remplir(*donnees);
            const bool pris = InsererDonnees(editeur, donnees, depot);
            if (c.Refus.isEmpty()) {
                EXPECT_TRUE(fenetre.TexteRTF().contains("\\pict")) << fenetre.TexteRTF().left(400).constData();
                EXPECT_EQ(pris, depot);
                EXPECT_EQ(int(scenario->Dialogues().size()), dialogues);
                continue;
            }
            EXPECT_FALSE(pris);
            EXPECT_EQ(fenetre.TexteRTF(), avant);
            EXPECT_FALSE(editeur.document()->isUndoAvailable());
            ASSERT_EQ(int(scenario->Dialogues().size()), dialogues + 1);
            EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(c.Refus)) << scenario->Dialogues().last().Message.toStdString();
        }
    QApplication::clipboard()->clear();
    fenetre.SetTexteRTF("{\\rtf1\\ansi x}");
    fenetre.close();
}

// Typed at the end of a note one character short of its bound in RTF: a character goes in, the
// next one is refused and said, and so is a new paragraph; the note is never past its bound.
TEST(CollerNote, FrappeBorneeParCeQueLaNoteStocke)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TFormEditeurRTFEtendu fenetre;
    MontrerPourColler(fenetre);
    TEditeurNote& editeur = fenetre.Editeur();
    QTextDocument note;
    QTextCursor(&note).insertText(LignesDe(750000));
    fenetre.SetTexteRTF(EcrireRTF(note));
    // Brought to Manque characters short of the bound by the last line's length (its first
    // characters open a run of their own format).
    const auto amener = [&](qsizetype Manque) {
        for (int essai = 0; essai < 3; ++essai) {
            const qsizetype manque = TEditeurNote::TailleMaximaleRTF - Manque - fenetre.TexteRTF().size();
            QTextCursor fin(editeur.document());
            fin.movePosition(QTextCursor::End);
            if (manque > 0) {
                // Words of 99 characters: no word longer than a word may be.
                QString mots;
                while (mots.size() < manque)
                    mots += QString(99, u'y') + u' ';
                fin.insertText(mots.left(manque));
            }
            fin.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(std::max<qsizetype>(-manque, 0)));
            fin.removeSelectedText();
        }
    };
    const auto taper = [&](Qt::Key Touche, const QString& Texte) {
        QKeyEvent appui(QEvent::KeyPress, Touche, Qt::NoModifier, Texte);
        QApplication::sendEvent(&editeur, &appui);
        QApplication::processEvents();
    };
    editeur.setFocus();
    // 40 characters short, a character typed in a format chosen with no selection: its run's
    // format words (and its colour's entry) take the note past the bound; refused.
    amener(40);
    ASSERT_EQ(fenetre.TexteRTF().size(), TEditeurNote::TailleMaximaleRTF - 40);
    editeur.moveCursor(QTextCursor::End);
    QTextCharFormat voyant;
    voyant.setFontWeight(QFont::Bold);
    voyant.setFontItalic(true);
    voyant.setFontUnderline(true);
    voyant.setFontPointSize(41);
    voyant.setForeground(QColor(12, 34, 56));
    editeur.mergeCurrentCharFormat(voyant);
    scenario->Repondre(mrOk);
    const int avantFormat = int(scenario->Dialogues().size());
    taper(Qt::Key_Z, QStringLiteral("z"));
    EXPECT_EQ(fenetre.TexteRTF().size(), TEditeurNote::TailleMaximaleRTF - 40);
    EXPECT_EQ(int(scenario->Dialogues().size()), avantFormat + 1);

    amener(1);
    ASSERT_EQ(fenetre.TexteRTF().size(), TEditeurNote::TailleMaximaleRTF - 1);
    editeur.moveCursor(QTextCursor::End);
    taper(Qt::Key_Z, QStringLiteral("z"));
    EXPECT_EQ(fenetre.TexteRTF().size(), TEditeurNote::TailleMaximaleRTF);
    const int dialogues = int(scenario->Dialogues().size());
    for (const auto& [touche, texte] : {std::pair{Qt::Key_Z, QStringLiteral("z")}, std::pair{Qt::Key_Return, QStringLiteral("\r")}}) {
        scenario->Repondre(mrOk);
        taper(touche, texte);
    }
    EXPECT_EQ(fenetre.TexteRTF().size(), TEditeurNote::TailleMaximaleRTF);
    ASSERT_EQ(int(scenario->Dialogues().size()), dialogues + 2);
    EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(QStringLiteral("La note compterait 1\u202F000\u202F0")))
        << scenario->Dialogues().last().Message.toStdString();
    fenetre.SetTexteRTF("{\\rtf1\\ansi x}");
    fenetre.close();
}

namespace {

// A pipe: whether anybody opened it to read, watched from a thread of its own until Fin is
// called. A reader found is let go at once (the pipe opened to write and closed: its reader reads
// its end), so that a paste that opened it ends and the test can say so; none found, the watch
// ends with the test's own wait for the paste, never by a timer.
class TTuyauGuette {
public:
    explicit TTuyauGuette(const QString& Chemin) : FChemin(Chemin.toLocal8Bit())
    {
        FPret = mkfifo(FChemin.constData(), 0600) == 0;
        FGuet = std::thread([this] { Guetter(); });
    }
    ~TTuyauGuette() { Fin(); }
    TTuyauGuette(const TTuyauGuette&) = delete;
    TTuyauGuette& operator=(const TTuyauGuette&) = delete;

    bool Pret() const { return FPret; }
    // Ends the watch; whether a reader was found.
    bool Fin()
    {
        {
            const std::lock_guard<std::mutex> verrou(FVerrou);
            FFini = true;
        }
        FSignal.notify_all();
        if (FGuet.joinable())
            FGuet.join();
        return FLu;
    }

private:
    void Guetter()
    {
        std::unique_lock<std::mutex> verrou(FVerrou);
        while (!FFini) {
            // Opening to write without waiting succeeds only once a reader has it open.
            const int fd = ::open(FChemin.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                FLu = true;
            }
            FSignal.wait_for(verrou, std::chrono::milliseconds(20), [this] { return FFini; });
        }
    }

    QByteArray FChemin;
    bool FPret = false;
    std::mutex FVerrou;
    std::condition_variable FSignal;
    bool FFini = false;
    bool FLu = false;
    std::thread FGuet;
};

} // namespace

// A pasted or dropped HTML text that names a pipe or a device as a picture or a style sheet: none is
// opened, the text goes in (its picture left out); a picture written in its address goes in.
TEST(CollerNote, HtmlNeLitNiFichierNiTuyau)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    const QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    TFormEditeurRTFEtendu fenetre;
    MontrerPourColler(fenetre);
    TEditeurNote& editeur = fenetre.Editeur();
    const QString tuyau = dossier.filePath(QStringLiteral("tuyau"));
    const QString urlTuyau = QUrl::fromLocalFile(tuyau).toString();
    const QString html[] = {
        QStringLiteral("<p>Avant <img src=\"%1\"> après</p>").arg(urlTuyau),
        QStringLiteral("<p>Avant <img src=\"%1\" width=\"20\" height=\"20\"> après</p>").arg(urlTuyau),
        QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1\"></head><body><p>Avant après</p></body></html>").arg(urlTuyau),
        QStringLiteral("<p>Avant <img src=\"tuyau\"> après</p>"),
        QStringLiteral("<p>Avant <img src=\"file:///dev/zero\"> après</p>"),
        QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"file:///dev/zero\"></head><body><p>Avant après</p></body></html>"),
    };
    const QString dossierCourant = QDir::currentPath();
    QDir::setCurrent(dossier.path());
    const auto retour = qScopeGuard([&] { QDir::setCurrent(dossierCourant); });
    for (const QString& texte : html)
        for (const bool depot : {false, true}) {
            SCOPED_TRACE(texte.toStdString() + (depot ? " dropped" : " pasted"));
            fenetre.SetTexteRTF("{\\rtf1\\ansi Note\\par}");
            editeur.moveCursor(QTextCursor::End);
            TTuyauGuette guette(tuyau);
            ASSERT_TRUE(guette.Pret());
            auto* donnees = new QMimeData;
            donnees->setHtml(texte);
            InsererDonnees(editeur, donnees, depot);
            // Laid out and written as the note would be painted and stored.
            editeur.document()->documentLayout()->documentSize();
            editeur.viewport()->grab();
            const QByteArray stockee = fenetre.TexteRTF();
            EXPECT_FALSE(guette.Fin());
            EXPECT_TRUE(editeur.toPlainText().contains(QStringLiteral("Avant"))) << editeur.toPlainText().toStdString();
            EXPECT_FALSE(stockee.contains("\\pict"));
            QFile::remove(tuyau);
        }
    QApplication::clipboard()->clear();
    fenetre.close();
}

// The question asked when a note that cannot be stored is closed keeps the text unless the user
// chooses otherwise: « Non » answers Return.
TEST(CollerNote, FermerSansEnregistrerNestPasLaReponseParDefaut)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TFormEditeurRTFEtendu fenetre;
    MontrerPourColler(fenetre);
    fenetre.Editeur().setPlainText(LignesDe(TEditeurNote::TailleMaximaleRTF));
    scenario->Repondre(mrNo);
    EXPECT_FALSE(fenetre.close());
    ASSERT_FALSE(scenario->Dialogues().isEmpty());
    EXPECT_TRUE(scenario->Dialogues().last().Message.endsWith(QStringLiteral("Voulez-vous fermer la fenêtre sans enregistrer ?")));
    EXPECT_EQ(scenario->Dialogues().last().Defaut, mrNo);
    fenetre.Editeur().setPlainText(QStringLiteral("x"));
    fenetre.close();
}

// A word of more characters than a word may have (no blank where a line may break) is refused at
// every road in: pasted or dropped in itself or joined to the word at the caret, typed at its end;
// a word at the bound goes in.
TEST(CollerNote, MotTropLongRefuseAChaqueVoie)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TFormEditeurRTFEtendu fenetre;
    MontrerPourColler(fenetre);
    TEditeurNote& editeur = fenetre.Editeur();
    const QByteArray debutDeMot = "{\\rtf1\\ansi Note " + QByteArray(PlusDeCaracteresParMotRTF - 1000, 'x') + "}";
    struct TCas {
        const char* Nom;
        QByteArray Note;
        QString Texte;
        bool Pris;
    };
    const TCas cas[] = {
        {"a word past the bound", "{\\rtf1\\ansi Note }", QString(PlusDeCaracteresParMotRTF + 1, u'y'), false},
        {"joined to the word at the caret", debutDeMot, QString(1001, u'y'), false},
        {"beside it", debutDeMot, QStringLiteral(" ") + QString(PlusDeCaracteresParMotRTF, u'y'), true},
        {"a word at the bound", "{\\rtf1\\ansi Note }", QString(PlusDeCaracteresParMotRTF, u'y'), true},
    };
    for (const TCas& c : cas)
        for (const bool html : {false, true})
            for (const bool depot : {false, true}) {
                SCOPED_TRACE(std::string(c.Nom) + (html ? " HTML" : " text") + (depot ? " dropped" : " pasted"));
                fenetre.SetTexteRTF(c.Note);
                editeur.moveCursor(QTextCursor::End);
                const QByteArray avant = fenetre.TexteRTF();
                const int dialogues = int(scenario->Dialogues().size());
                // Answered whatever happens: every dialog here is an error's OK.
                scenario->Repondre(mrOk);
                auto* donnees = new QMimeData;
                if (html)
                    // HTML drops a paragraph's leading blank: a line break parts the words.
                    donnees->setHtml(QStringLiteral("<p>%1</p>").arg(c.Texte).replace(QStringLiteral("<p> "), QStringLiteral("<p><br>")));
                else
                    donnees->setText(c.Texte);
                InsererDonnees(editeur, donnees, depot);
                EXPECT_EQ(fenetre.TexteRTF() != avant, c.Pris);
                EXPECT_EQ(int(scenario->Dialogues().size()), dialogues + (c.Pris ? 0 : 1));
                if (!c.Pris)
                    EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(QStringLiteral("Le texte inséré formerait un mot de ")))
                        << scenario->Dialogues().last().Message.toStdString();
            }
    // Typed at the end of a word at the bound: refused; after a blank, taken.
    fenetre.SetTexteRTF("{\\rtf1\\ansi Note " + QByteArray(PlusDeCaracteresParMotRTF, 'x') + "}");
    editeur.setFocus();
    editeur.moveCursor(QTextCursor::End);
    const auto taper = [&](Qt::Key Touche, const QString& Texte) {
        QKeyEvent appui(QEvent::KeyPress, Touche, Qt::NoModifier, Texte);
        QApplication::sendEvent(&editeur, &appui);
    };
    const QString avant = editeur.toPlainText();
    scenario->Repondre(mrOk);
    taper(Qt::Key_Z, QStringLiteral("z"));
    EXPECT_EQ(editeur.toPlainText(), avant);
    // Committed by an input method (a composed character): refused alike.
    const int dialogues = int(scenario->Dialogues().size());
    scenario->Repondre(mrOk);
    QInputMethodEvent compose;
    compose.setCommitString(QStringLiteral("é"));
    QApplication::sendEvent(&editeur, &compose);
    EXPECT_EQ(editeur.toPlainText(), avant);
    EXPECT_EQ(int(scenario->Dialogues().size()), dialogues + 1);
    taper(Qt::Key_Space, QStringLiteral(" "));
    taper(Qt::Key_Z, QStringLiteral("z"));
    EXPECT_EQ(editeur.toPlainText(), avant + QStringLiteral(" z"));
    QApplication::clipboard()->clear();
    fenetre.SetTexteRTF("{\\rtf1\\ansi x}");
    fenetre.close();
}

// A stored note whose word is past the bound (written before the bound, or made by deleting the
// blank between two words) is read whole, by the editor as by printing, and stored again unchanged:
// the bound is on what goes in, never on the user's text. A blank typed into the word parts it; a
// letter typed into it is refused.
TEST(CollerNote, NoteStockeeAuMotTropLongLueEtEnregistreeTelleQuelle)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    const QString mot = QString(PlusDeCaracteresParMotRTF * 2, u'a') + QStringLiteral("bcdef");
    QTextDocument ecrite;
    QTextCursor(&ecrite).insertText(QStringLiteral("Note ") + mot + QStringLiteral(" fin"));
    const QByteArray note = EcrireRTF(ecrite);
    // Printing reads it as the editor does; formats within the word too.
    QTextDocument imprimee;
    ASSERT_NO_THROW(ChargerRTF(imprimee, "{\\rtf1\\ansi " + QByteArray(PlusDeCaracteresParMotRTF, 'a') + "{\\b bcdef}\\par}"));
    EXPECT_EQ(imprimee.toPlainText().trimmed().size(), PlusDeCaracteresParMotRTF + 5);

    TFormEditeurRTFEtendu fenetre;
    MontrerPourColler(fenetre);
    TEditeurNote& editeur = fenetre.Editeur();
    const int dialogues = int(scenario->Dialogues().size());
    fenetre.SetTexteRTF(note);
    EXPECT_EQ(int(scenario->Dialogues().size()), dialogues);
    EXPECT_EQ(editeur.toPlainText(), ecrite.toPlainText());
    // Stored in the window's own writing, then read and stored again: the same text, the same RTF.
    const QByteArray stockee = fenetre.TexteRTF();
    EXPECT_TRUE(stockee.contains(mot.toLatin1()));
    fenetre.SetTexteRTF(stockee);
    EXPECT_EQ(editeur.toPlainText(), ecrite.toPlainText());
    EXPECT_EQ(fenetre.TexteRTF(), stockee);

    editeur.setFocus();
    QTextCursor milieu(editeur.document());
    milieu.setPosition(5 + PlusDeCaracteresParMotRTF);
    editeur.setTextCursor(milieu);
    const auto taper = [&](Qt::Key Touche, const QString& Texte) {
        QKeyEvent appui(QEvent::KeyPress, Touche, Qt::NoModifier, Texte);
        QApplication::sendEvent(&editeur, &appui);
    };
    scenario->Repondre(mrOk);
    taper(Qt::Key_Z, QStringLiteral("z"));
    EXPECT_EQ(editeur.toPlainText(), ecrite.toPlainText());
    ASSERT_EQ(int(scenario->Dialogues().size()), dialogues + 1);
    taper(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(int(scenario->Dialogues().size()), dialogues + 1);
    EXPECT_EQ(editeur.toPlainText(), QString(ecrite.toPlainText()).insert(5 + PlusDeCaracteresParMotRTF, u' '));
    fenetre.SetTexteRTF("{\\rtf1\\ansi x}");
    fenetre.close();
}
