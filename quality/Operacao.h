#pragma once

#include <QString>

#include <optional>

// A block or a release. The server spells them 'B' and 'D' (reason types,
// history rows, routine parameters); only bound values and read columns
// convert, here.
enum class Operacao { Bloqueio, Desbloqueio };

inline QString codigoOperacao(Operacao operacao) {
    return operacao == Operacao::Bloqueio ? QStringLiteral("B") : QStringLiteral("D");
}

inline std::optional<Operacao> operacaoDoCodigo(const QString& codigo) {
    if (codigo == QLatin1String("B"))
        return Operacao::Bloqueio;
    if (codigo == QLatin1String("D"))
        return Operacao::Desbloqueio;
    return std::nullopt;
}
