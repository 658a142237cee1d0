#include "U_FichiersDetail.h"

#include "CodePage.h"
#include "EGestion.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

// The lines of an ANSI detail file as they stand; EGestion naming the file when it cannot be read.
QStringList LireDetail(const QString& Fichier)
{
    QFile fichier(Fichier);
    if (!fichier.open(QIODevice::ReadOnly))
        throw EGestion(QStringLiteral("Lecture du fichier \"%1\" impossible : %2").arg(Fichier, fichier.errorString()));
    QString texte = CodePage::DecoderAnsi(fichier.readAll());
    if (texte.endsWith(QStringLiteral("\r\n")))
        texte.chop(2);
    else if (texte.endsWith(u'\n'))
        texte.chop(1);
    return texte.isEmpty() ? QStringList() : texte.split(QRegularExpression(QStringLiteral("\r?\n")));
}

// Written whole or not at all: a stop while writing leaves the former file.
void EcrireDetail(const QString& Fichier, const QStringList& Lignes)
{
    QSaveFile fichier(Fichier);
    if (!fichier.open(QIODevice::WriteOnly))
        throw EGestion(QStringLiteral("Écriture du fichier \"%1\" impossible : %2").arg(Fichier, fichier.errorString()));
    for (const QString& ligne : Lignes)
        fichier.write(CodePage::EncoderAnsi(ligne + QStringLiteral("\r\n")));
    if (!fichier.commit())
        throw EGestion(QStringLiteral("Écriture du fichier \"%1\" impossible : %2").arg(Fichier, fichier.errorString()));
}

void RemplacerEntete(const QString& Fichier, const char* Entete)
{
    if (!QFile::exists(Fichier))
        return;
    QStringList lignes = LireDetail(Fichier);
    if (lignes.isEmpty())
        lignes << QString();
    lignes[0] = QString::fromUtf8(Entete);
    EcrireDetail(Fichier, lignes);
}
