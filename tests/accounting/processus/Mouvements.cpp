// A second program working on the same dossier: it opens the dossier's accounting database on the
// MariaDB server and writes movements on one account, as another workstation would.
//   tests_accounting_mouvements <schema> <C_COMPTA file> <collaborator> <account> <count>
#include "../CommunEssai.h"

#include "D_BDDCompta.h"
#include "TDateTime.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteursFichiers.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

QString Env(const char* Nom)
{
    const char* v = std::getenv(Nom);
    return v ? QString::fromUtf8(v) : QString();
}

void Ouvrir(TZUBDataBase& Base, const QString& Struct)
{
    Base.SetRepertoireStructure(QStringLiteral(MELIX_BASE_DIR));
    Base.SetNomFichierStruct(Struct);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 6) {
        std::fputs("usage: tests_accounting_mouvements schema c_compta collaborateur compte nombre\n", stderr);
        return 2;
    }
    try {
        EnregistrerMoteursFichiers();
        EnregistrerMoteurMySQL();
        auto commun = std::make_unique<TCommunTest>();
        commun->Cabinet[QStringLiteral("CAB_CODE")] = QStringLiteral("A");
        commun->Dossier[QStringLiteral("DOS_CODE")] = QStringLiteral("123");
        commun->Dossier[QStringLiteral("DOS_DEB_EX0")] = EncodeDate(2024, 1, 1);
        commun->Dossier[QStringLiteral("DOS_FIN_EX0")] = EncodeDate(2024, 12, 31);
        commun->Dossier[QStringLiteral("DOS_MON_EX0")] = QStringLiteral("E");
        commun->Collaborateur = arguments[3];
        InitialiserComptabilite();
        DefinirModuleCommun(std::move(commun));
        TDataModuleBDDCompta& module = DataModuleBDDCompta();
        Ouvrir(module.DatabaseC_COMPTA(), QStringLiteral("DB_C_COMPTA.STRUCT"));
        module.DatabaseC_COMPTA().CreerMoteur(TTypeMoteurZUB::Jet, arguments[2]);
        module.DatabaseC_COMPTA().Open();
        Ouvrir(module.DatabaseD_COMPTA(), QStringLiteral("DB_D_COMPTA.STRUCT"));
        module.DatabaseD_COMPTA().CreerMoteur(TTypeMoteurZUB::MySQL,
                                              Env("MELIX_TEST_MYSQL_HOST") + u':' + Env("MELIX_TEST_MYSQL_PORT"),
                                              Env("MELIX_TEST_MYSQL_PASSWORD"), arguments[1], QString(),
                                              Env("MELIX_TEST_MYSQL_USER"));
        module.DatabaseD_COMPTA().Open();
        module.TableCYCLE().Open();
        module.AffectationORICycles();
        module.TableRACINE_CYCLE().Open();
        for (TZUBTable* table : {&module.TablePARAMETRE(), &module.TableCOMPTE(), &module.TableBALANCEBrute(),
                                 &module.TableCOMPTE_DEREVISE(), &module.TableCYCLE_VAL_SURV()})
            table->Open();
        const int nombre = arguments[5].toInt();
        for (int i = 0; i < nombre; ++i)
            module.MAJBalance(arguments[4], Currency(101) / 100, Currency(), EncodeDate(2024, 6, 1), false, false, false,
                              true);
        LibererDataModuleBDDCompta();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 1;
    }
    return 0;
}
