// The wait for the desktop's mail program in a windowed program: a wait window tells it, a click on
// another window meanwhile is refused (never acted on once the mail program ends), and "Annuler"
// gives the user the hand back while the mail program stays open.
#include "Fenetres.h"

#include "F_Attente.h"
#include "U_ZUBMail.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class MessagerieFenetreTest : public FenetresTest {};

TEST_F(MessagerieFenetreTest, LAttenteEstDiteEtAnnulerRendLaMainSansRejouerLesClics)
{
    // A stand-in mail program that stays until the test lets it go (30 s at most).
    const QString fifo = Dossier.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile f(Dossier.filePath(QStringLiteral("xdg-email")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nexec timeout 30 sh -c \"read x < '%1'\"\n").arg(fifo).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray chemin = qgetenv("PATH");
    qputenv("PATH", Dossier.path().toUtf8() + ':' + chemin);

    QWidget principale;
    auto* bouton = new QPushButton(QStringLiteral("Imprimer"), &principale);
    bouton->resize(120, 30);
    principale.resize(300, 200);
    principale.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principale));
    int clics = 0;
    QObject::connect(bouton, &QPushButton::clicked, [&] { ++clics; });

    const auto Cliquer = [&] {
        QTest::mouseClick(principale.windowHandle(), Qt::LeftButton, Qt::NoModifier, bouton->geometry().center());
    };
    QString titre, texte;
    QObject garde;
    // The mail program waiting on its pipe: held open by the test until the end, so that its reader
    // never sees the pipe's end before the test writes to it. A loaded machine may show the wait
    // window before the mail program reached its pipe.
    int tenu = -1;
    std::function<void()> agir = [&] {
        TFormAttente* attente = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = qobject_cast<TFormAttente*>(w); a && a->isVisible() && a->TraitementEnCours()) attente = a;
        if (!attente) return void(QTimer::singleShot(20, &garde, agir));
        if (tenu < 0) tenu = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (tenu < 0) return void(QTimer::singleShot(20, &garde, agir));
        titre = attente->windowTitle();
        texte = attente->LabelAttente->text();
        // The user clicks the main window's button, as the window system delivers it: the wait
        // window blocks it.
        Cliquer();
        QCoreApplication::processEvents();
        attente->BoutonAnnuler->click();
    };
    QTimer::singleShot(0, &garde, agir);
    const bool remis = TZUBMail::EnvoyerMAPI(QStringLiteral("a@d.test"), QStringLiteral("s"), QStringLiteral("t"), {});
    qputenv("PATH", chemin);
    EXPECT_TRUE(remis);
    EXPECT_EQ(titre, QStringLiteral("Messagerie"));
    EXPECT_TRUE(texte.startsWith(QStringLiteral("Le programme de messagerie est ouvert"))) << texte.toStdString();

    // The mail program ends after the hand was given back: the click is never acted on.
    // Still there: its reader is waiting (never blocks on a mail program that ended).
    const int liberer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(liberer, 0) << "le programme de messagerie s'est terminé avec l'attente";
    EXPECT_EQ(::write(liberer, "fin\n", 4), 4);
    ::close(liberer);
    ::close(tenu);
    QCoreApplication::processEvents();
    EXPECT_EQ(clics, 0);
    // The hand given back, the button answers again.
    Cliquer();
    EXPECT_EQ(clics, 1);
}

} // namespace
