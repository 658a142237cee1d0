// The second program of the accounting tests, another workstation on the same dossier; its first
// argument names what it does:
//   mouvements <schema> <C_COMPTA file> <collaborator> <account> <count>
//       opens the dossier's accounting database on the MariaDB server and writes <count>
//       movements of 1,01 on the account;
//   connectes <D_COMPTA file | schema>
//       writes the number of users it sees connected to the dossier.
#include "../CommunEssai.h"
#include "CheminsConstruits.h"

#include "D_BDDCompta.h"
#include "TDateTime.h"
#include "U_ConnexionUtilisateur.h"
#include "U_ZUBBdd.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBQuery.h"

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

// The base on a Jet file when Source names one, else on that schema of the MariaDB test server.
void Connecter(TZUBDataBase& Base, const QString& Struct, const QString& Source)
{
    Base.SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
    Base.SetNomFichierStruct(Struct);
    if (Source.endsWith(QStringLiteral(".MDB"), Qt::CaseInsensitive))
        Base.CreerMoteur(TTypeMoteurZUB::Jet, Source);
    else
        Base.CreerMoteur(TTypeMoteurZUB::MySQL, Env("MELIX_TEST_MYSQL_HOST") + u':' + Env("MELIX_TEST_MYSQL_PORT"),
                         Env("MELIX_TEST_MYSQL_PASSWORD"), Source, QString(), Env("MELIX_TEST_MYSQL_USER"));
    Base.Open();
}

int Mouvements(const QStringList& Arguments)
{
    auto commun = std::make_unique<TCommunTest>();
    commun->Cabinet[QStringLiteral("CAB_CODE")] = QStringLiteral("A");
    commun->Dossier[QStringLiteral("DOS_CODE")] = QStringLiteral("123");
    commun->Dossier[QStringLiteral("DOS_DEB_EX0")] = EncodeDate(2024, 1, 1);
    commun->Dossier[QStringLiteral("DOS_FIN_EX0")] = EncodeDate(2024, 12, 31);
    commun->Dossier[QStringLiteral("DOS_MON_EX0")] = QStringLiteral("E");
    commun->Collaborateur = Arguments.value(2);
    InitialiserComptabilite();
    DefinirModuleCommun(std::move(commun));
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    Connecter(module.DatabaseC_COMPTA(), QStringLiteral("DB_C_COMPTA.STRUCT"), Arguments.value(1));
    Connecter(module.DatabaseD_COMPTA(), QStringLiteral("DB_D_COMPTA.STRUCT"), Arguments.value(0));
    module.TableCYCLE().Open();
    module.AffectationORICycles();
    module.TableRACINE_CYCLE().Open();
    for (TZUBTable* table : {&module.TablePARAMETRE(), &module.TableCOMPTE(), &module.TableBALANCEBrute(),
                             &module.TableCOMPTE_DEREVISE(), &module.TableCYCLE_VAL_SURV()})
        table->Open();
    const int nombre = Arguments.value(4).toInt();
    for (int i = 0; i < nombre; ++i)
        module.MAJBalance(Arguments.value(3), Currency(101) / 100, Currency(), EncodeDate(2024, 6, 1), false, false, false,
                          true);
    LibererDataModuleBDDCompta();
    return 0;
}

int Connectes(const QStringList& Arguments)
{
    TZUBDataBase base(QStringLiteral("DB_D_COMPTA"));
    base.SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
    Connecter(base, QStringLiteral("DB_D_COMPTA.STRUCT"), Arguments.value(0));
    const bool mySQL = !Arguments.value(0).endsWith(QStringLiteral(".MDB"), Qt::CaseInsensitive);
    auto requete = ZUBBdd::CreerRequete(
        base, QStringLiteral("SELECT COUNT(*) AS NB FROM UTILISATEUR WHERE ") + TConnexionDossier::ConditionPresence(mySQL), true);
    std::printf("%d\n", requete->FieldByName(QStringLiteral("NB")).AsInteger());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const QString commande = arguments.isEmpty() ? QString() : arguments.takeFirst();
    try {
        EnregistrerMoteursFichiers();
        EnregistrerMoteurMySQL();
        if (commande == u"mouvements")
            return Mouvements(arguments);
        if (commande == u"connectes")
            return Connectes(arguments);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 1;
    }
    std::fprintf(stderr, "commande inconnue\n");
    return 2;
}
