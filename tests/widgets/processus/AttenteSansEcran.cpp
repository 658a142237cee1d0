// A treatment that raises dialogs inside wait windows, run by the user interface the program's
// rule chooses. Without a display it must end by itself, every answer written to the error report
// (in the folder given as first argument).
#include <ChoixInterface.h>
#include <Exceptions.h>
#include <TAttente.h>
#include <U_ZUBException.h>
#include <U_ZUBLog.h>
#include <U_ZUBParametre.h>
#include <ZubMessageDlg.h>

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    ZUBLog::Initialiser();
    ZUBParametre::Initialiser(argc, argv);
    if (argc < 2 || !ZUBLog::CreerFichierLog(QString::fromLocal8Bit(argv[1]), QStringLiteral("rapport.rpt"))) return 2;
    std::unique_ptr<QCoreApplication> application = CreerApplication(argc, argv);
    std::printf("%s\n", qobject_cast<QApplication*>(application.get()) ? "fenetres" : "sans ecran");

    TAttente attente(QStringLiteral("AttenteImport"));
    attente.SurTraitement = [](TAttente* Sender) {
        Sender->SetValeurMax(2);
        const int suppression = ZubMessageDlg::Afficher(QStringLiteral("Supprimer les mouvements N et N+1 ?"),
                                                        mtConfirmation, mbYesNo, 0, mrNo);
        Sender->SetPosition(1);
        ZubMessageDlg::Afficher(QStringLiteral("Dossier protégé par un mot de passe"), mtWarning, {mbOK});
        std::printf("suppression %d\n", suppression);
        TAttente interne(QStringLiteral("AttenteDossier"));
        interne.SurTraitement = [](TAttente*) {
            if (ZubMessageDlg::Afficher(QStringLiteral("Réessayer la lecture ?"), mtError, mbAbortRetryIgnore)
                == mrRetry)
                throw EZUBException(QStringLiteral("Importer"), QStringLiteral("Fichier illisible"));
        };
        interne.Executer();
    };
    try {
        attente.Executer();
    } catch (const EAbort&) {
        std::printf("abandon\n");
    }
    ZUBLog::Finaliser();
    return 0;
}
