// The board state tree and the host state: element and attribute order, the
// preset form, the wrapper, round trips and what a host gets back.

#include <thread>
#include <gtest/gtest.h>
#include "support/EstadoTeste.h"

namespace
{
    // The folder comes from a macro, so the golden file is found whatever directory the tests run
    // from.
    juce::File dados (const char* nome)
    {
        return juce::File (CORVANA_PASTA_DADOS_TESTES).getChildFile (nome);
    }

    // Copies the characters without their closing zero, so the block is exactly as long as the
    // text. The tests compare these sizes and bytes directly.
    juce::MemoryBlock bytes (const char* texto)
    {
        return juce::MemoryBlock (texto, std::strlen (texto));
    }

    /** Two stable pedals (the second on path B and off), the stable amplifier in
        slot 1, two remembered entries, a current preset and "entrada" at 3.5 dB. */
    void montarBoardDourado (CorvanaProcessor& p)
    {
        // The order matters: definirCaminho and cadeia[1] below address the second pedal by index,
        // so both pedals must be in the chain first. The callers run instalarEstaveis before this,
        // because definirGanho needs a loaded plug-in in cadeia[0].
        p.adicionarPedal ("estavel", 0);
        p.adicionarPedal ("estavel-2", 1);
        p.definirCaminho (1, 1);
        p.cadeia[1]->ligado = false;
        p.definirAmp (1, "amp-estavel");
        EstadoTeste::definirGanho (*p.cadeia[0], 2.0f);
        EstadoTeste::definirParametro (p, "entrada", 3.5f);

        {
            // The drawer is written under the chain lock, and the inner block releases it before
            // the hash is taken. The key "amp-estavel" has no "#2" suffix, so it belongs to slot 0
            // and stays distinct from the same amplifier sitting in slot 1.
            const juce::ScopedLock trava (p.travaCadeia);
            p.gaveta["amp-estavel"] = bytes ("lembrado no slot 0");
            p.gaveta["sumido"] = bytes ("pedal que saiu");
        }

        p.nomePreset = "Show de sexta";
        // Taken last, so the hash describes the finished board. Taken any earlier, the later steps
        // would count as changes to the preset.
        p.hashCarregado = p.hashEstado();
    }
}

TEST (EstadoArvore, BoardDeDoisPedaisEAmpIgualAoArquivoDourado)
{
    ASSERT_TRUE (EstadoTeste::instalarEstaveis());
    CorvanaProcessor p;
    montarBoardDourado (p);
    // These stop the test before cadeia[0] and the fixed child positions below are used on a board
    // that failed to build.
    ASSERT_EQ (p.cadeia.size(), 2u);
    ASSERT_NE (p.amps[1], nullptr);
    ASSERT_NE (p.cadeia[0]->plugin, nullptr);

    const auto xml = EstadoTeste::xmlDe (EstadoTeste::estadoHost (p));
    ASSERT_NE (xml, nullptr);
    const auto texto = xml->toString();
    const auto dourado = dados ("EstadoHostBoard.xml");

    // With the variable set to 1 the comparison below reads back what was just written, so the new
    // file has to be inspected by hand. The structural checks further down still test the output
    // on their own.
    if (juce::SystemStats::getEnvironmentVariable ("CORVANA_REGRAVAR_DADOS", {}) == "1")
        dourado.replaceWithText (texto);

    EXPECT_EQ (texto, dourado.loadFileAsString()) << "CORVANA_REGRAVAR_DADOS=1 rewrites the golden file";

    // The order the golden file shows, checked on its own so a failure says what moved.
    juce::StringArray tipos;
    // The joined order also fixes the indices used below: 0 is PARAMS, 1 and 2 are the pedals, 3
    // is the amplifier, 4 and 5 are the drawer entries.
    for (auto* filho : xml->getChildIterator())
        tipos.add (filho->getTagName());

    EXPECT_EQ (tipos.joinIntoString (","), "PARAMS,Pedal,Pedal,Amp,Gaveta,Gaveta");
    EXPECT_EQ (xml->getAttributeName (0), "versao");
    EXPECT_EQ (xml->getAttributeName (1), "preset");
    EXPECT_EQ (xml->getAttributeName (2), "modificado");

    // Path 1 is written out, while path 0 is expressed by leaving the attribute away, as the first
    // pedal shows.
    auto* segundo = xml->getChildElement (2);
    EXPECT_EQ (segundo->getStringAttribute ("caminho"), "1");
    EXPECT_EQ (segundo->getStringAttribute ("ligado"), "0");
    EXPECT_FALSE (xml->getChildElement (1)->hasAttribute ("caminho"));

    auto* amp = xml->getChildElement (3);
    EXPECT_EQ (amp->getStringAttribute ("vaga"), "1");
    // The slot number comes after the attributes an amplifier shares with a pedal. Moving it would
    // change the saved bytes even though the content stayed equal.
    EXPECT_EQ (amp->getAttributeName (amp->getNumAttributes() - 1), "vaga");
    // Child 4 is the "amp-estavel" entry because the drawer is written in key order, and that key
    // sorts before "sumido".
    EXPECT_EQ (xml->getChildElement (4)->getStringAttribute ("estado"), bytes ("lembrado no slot 0").toBase64Encoding());
}

// Saves one board, restores it into new processors by both thread routes, and compares the saved
// bytes before and after the board is rebuilt.
TEST (EstadoArvore, IdaEVoltaPeloHostEhByteABytes)
{
    ASSERT_TRUE (EstadoTeste::instalarEstaveis());
    juce::MemoryBlock primeiro;

    {
        CorvanaProcessor p;
        montarBoardDourado (p);
        // Changed after hashCarregado was taken, so the board now differs from its preset and the
        // round trip has to carry that difference too.
        EstadoTeste::definirGanho (*p.cadeia[0], 2.5f);
        primeiro = EstadoTeste::estadoHost (p);
    }

    for (const bool noThreadDeMensagens : { true, false })
    {
        SCOPED_TRACE (noThreadDeMensagens ? "set on the message thread" : "set on a host thread");
        CorvanaProcessor q;

        // On the message thread the restore happens within the call. From another thread the board
        // waits for an update; the immediate join finishes the call while no messages are pumped
        // here, so that update is still outstanding at the next check.
        if (noThreadDeMensagens)
            q.setStateInformation (primeiro.getData(), (int) primeiro.getSize());
        else
            std::thread ([&] { q.setStateInformation (primeiro.getData(), (int) primeiro.getSize()); }).join();

        // Asked right away, before the update ran: the pending state comes back.
        EXPECT_EQ (EstadoTeste::estadoHost (q), primeiro);

        // Lets the queued update run. The final comparison then reads the rebuilt board, not the
        // pending block that answered the first request.
        AmbienteTeste::bombearMensagens (30);
        ASSERT_EQ (q.cadeia.size(), 2u);
        EXPECT_EQ (q.nomePreset, "Show de sexta");
        EXPECT_NEAR (EstadoTeste::ganhoDe (*q.cadeia[0]), 2.5, 1e-3);
        EXPECT_EQ (EstadoTeste::estadoHost (q), primeiro);
    }
}

// Covers the gap between a restore from a host thread and the update that applies it: a state
// request in that gap has to return the new state, not the board still loaded.
TEST (EstadoArvore, EstadoPedidoAntesDaAtualizacaoDevolveOPendente)
{
    ASSERT_TRUE (EstadoTeste::instalarEstaveis());
    juce::MemoryBlock salvo;

    {
        CorvanaProcessor p;
        montarBoardDourado (p);
        salvo = EstadoTeste::estadoHost (p);
    }

    CorvanaProcessor q;
    // One pedal here against two in the saved state, so the old and the restored board can't be
    // confused.
    q.adicionarPedal ("estavel-2", 0);
    std::thread ([&] { q.setStateInformation (salvo.getData(), (int) salvo.getSize()); }).join();

    // Still the old board on stage, but a project saved now must keep the restored one,
    // also when the host asks from its own thread.
    ASSERT_EQ (q.cadeia.size(), 1u);
    juce::MemoryBlock deOutroThread;
    std::atomic<bool> pronto { false };
    // The flag is set only after getStateInformation returns. The block itself is read only after
    // the join, so the two threads never touch it together.
    std::thread host ([&] { q.getStateInformation (deOutroThread); pronto = true; });

    // Without pumping messages, so the update cannot run meanwhile: the pending
    // state needs no plug-in and must not wait for the message thread.
    for (int i = 0; i < 500 && ! pronto; ++i)
        juce::Thread::sleep (10);

    // Recorded before esperarAte pumps messages. A request that depended on the message thread
    // would finish during that wait, and reading the flag later would hide it. The loop above
    // allows 500 waits of 10 ms, about 5 seconds.
    const bool respondeuSemOThreadDeMensagens = pronto;
    // Pumping here lets a request that does need the message thread finish, so the test fails with
    // a result and does not hang in join.
    AmbienteTeste::esperarAte ([&] { return pronto.load(); });
    host.join();
    EXPECT_TRUE (respondeuSemOThreadDeMensagens);
    EXPECT_EQ (EstadoTeste::estadoHost (q), salvo);
    EXPECT_EQ (deOutroThread, salvo);

    // A host that moved a gain after restoring gets its gain, with the restored board.
    EstadoTeste::definirParametro (q, "saida", -6.0f);
    const auto xml = EstadoTeste::xmlDe (EstadoTeste::estadoHost (q));
    ASSERT_NE (xml, nullptr);
    // PARAMS, two pedals, one amplifier and two drawer entries make six. The old board would give
    // only two: PARAMS and its single pedal.
    EXPECT_EQ (xml->getNumChildElements(), 6);
    auto* params = xml->getChildByName ("PARAMS");
    ASSERT_NE (params, nullptr);
    EXPECT_EQ (params->getChildByAttribute ("id", "saida")->getStringAttribute ("value"), "-6.0");
}

TEST (EstadoArvore, BoardVazioTemSoOsQuatroParametros)
{
    CorvanaProcessor p;
    const auto xml = EstadoTeste::xmlDe (EstadoTeste::estadoHost (p));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Corvana");
    EXPECT_EQ (xml->getNumAttributes(), 3);
    EXPECT_EQ (xml->getStringAttribute ("versao"), "3");
    // Checked apart from the value, because getStringAttribute also returns an empty string when
    // the attribute is missing.
    EXPECT_TRUE (xml->hasAttribute ("preset"));
    EXPECT_EQ (xml->getStringAttribute ("preset"), "");
    EXPECT_EQ (xml->getStringAttribute ("modificado"), "0");
    ASSERT_EQ (xml->getNumChildElements(), 1);
    auto* params = xml->getChildElement (0);
    EXPECT_EQ (params->getTagName(), "PARAMS");
    // The host form stores all four parameters. The preset form, tested below, keeps only two of
    // them.
    EXPECT_EQ (params->getNumChildElements(), 4);

    // The wrapper: magic, text length, the text on one line with its header, a zero byte.
    const auto bloco = EstadoTeste::estadoHost (p);
    const auto* b = static_cast<const juce::uint8*> (bloco.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (b), 0x21324356u);
    // The block holds 4 bytes of magic, 4 of length, the text and 1 zero byte, so the declared
    // length is the block size minus 9. A text of 100 bytes gives a block of 109.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (b + 4), bloco.getSize() - 9);
    EXPECT_EQ (b[bloco.getSize() - 1], 0);
    // Reads from offset 8 up to the closing zero, the byte checked just above.
    const juce::String texto (juce::CharPointer_UTF8 ((const char*) b + 8));
    EXPECT_TRUE (texto.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (texto.containsChar ('\n'));
}

// construirEstado (false) builds the form without the session's own data: preset name, modified
// mark, drawer, bypass and input mode are absent even though this board has a name and drawer
// entries.
TEST (EstadoArvore, FormaDePresetDeixaDeFora)
{
    ASSERT_TRUE (EstadoTeste::instalarEstaveis());
    CorvanaProcessor p;
    montarBoardDourado (p);

    const auto arvore = p.construirEstado (false);
    EXPECT_EQ (arvore.getNumProperties(), 1);
    EXPECT_EQ (arvore.getPropertyName (0).toString(), "versao");
    EXPECT_FALSE (arvore.getChildWithName ("Gaveta").isValid());

    const auto params = arvore.getChild (0);
    ASSERT_EQ (params.getType().toString(), "PARAMS");
    juce::StringArray ids;
    for (const auto& filho : params)
        ids.add (filho.getProperty ("id").toString());
    EXPECT_EQ (ids.joinIntoString (","), "entrada,saida");
}

TEST (EstadoArvore, PedalSemPacoteGuardaOTextoByteAByte)
{
    // Nothing here can read these settings: they must survive the save untouched.
    const juce::String estadoA = bytes ("ajustes de um pedal que nao esta instalado").toBase64Encoding();
    // A declared size of zero bytes with nothing after the dot: a valid but empty state, which
    // must come back as the same two characters.
    const juce::String estadoB = "0.";
    const auto texto = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Corvana versao=\"3\" preset=\"\" modificado=\"0\">"
                       "<Pedal id=\"nao-instalado\" nome=\"Fuzz Antigo\" ligado=\"1\" estado=\"" + estadoA + "\"/>"
                       "<Amp id=\"amp-sumido\" nome=\"Amp Sumido\" ligado=\"0\" estado=\"" + estadoB + "\" vaga=\"1\"/>"
                       "</Corvana>";

    CorvanaProcessor p;
    const auto bloco = EstadoTeste::blocoDeTexto (texto);
    p.setStateInformation (bloco.getData(), (int) bloco.getSize());

    // Checked without pumping messages, since a restore on the message thread is complete when the
    // call returns.
    ASSERT_EQ (p.cadeia.size(), 1u);
    // A pedal whose plug-in can't be found still keeps its place, its name and its settings, so
    // saving the project again loses nothing.
    EXPECT_EQ (p.cadeia[0]->plugin, nullptr);
    EXPECT_EQ (p.cadeia[0]->nome, "Fuzz Antigo");
    EXPECT_EQ (p.estadoDaVaga (*p.cadeia[0]), bytes ("ajustes de um pedal que nao esta instalado"));
    ASSERT_NE (p.amps[1], nullptr);

    const auto xml = EstadoTeste::xmlDe (EstadoTeste::estadoHost (p));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByName ("Pedal")->getStringAttribute ("estado"), estadoA);
    EXPECT_EQ (xml->getChildByName ("Amp")->getStringAttribute ("estado"), "0.");
    EXPECT_EQ (xml->getChildByName ("Amp")->getStringAttribute ("vaga"), "1");
    EXPECT_EQ (xml->getChildByName ("Amp")->getStringAttribute ("nome"), "Amp Sumido");
}

TEST (EstadoArvore, GavetaDeUmAmpNosDoisSlotsEmOrdemDeChave)
{
    CorvanaProcessor p;

    {
        const juce::ScopedLock trava (p.travaCadeia);
        // Slot 1 goes in before slot 0, so the expected order can only come from the keys. "amp-x"
        // is a prefix of "amp-x#2" and therefore sorts first.
        p.gaveta[CorvanaProcessor::chaveGaveta (1, "amp-x")] = bytes ("direito");
        p.gaveta[CorvanaProcessor::chaveGaveta (0, "amp-x")] = bytes ("esquerdo");
    }

    const auto arvore = p.construirEstado (true);
    juce::StringArray chaves;
    for (const auto& filho : arvore)
        if (filho.hasType ("Gaveta"))
            chaves.add (filho.getProperty ("id").toString());

    EXPECT_EQ (chaves.joinIntoString (","), "amp-x,amp-x#2");
}

TEST (EstadoArvore, BlocosQueNaoSaoDoBoardNaoMudamNada)
{
    CorvanaProcessor p;
    p.adicionarPedal ("fica", 0);
    EstadoTeste::definirParametro (p, "saida", -3.0f);

    struct Caso { const char* nome; juce::MemoryBlock bloco; bool aceito; };
    // The accepted case has to stay last: it replaces "fica" with "x", and the refused cases
    // before it expect "fica" to be there still.
    const Caso casos[] = {
        { "sem o magico", bytes ("<Corvana versao=\"3\"><Pedal id=\"x\"/></Corvana>"), false },
        { "raiz do mapa MIDI", EstadoTeste::blocoDeTexto ("<MidiCorvana><Pedal id=\"x\"/></MidiCorvana>"), false },
        { "texto que nao analisa", EstadoTeste::blocoDeTexto ("<Corvana versao=\"3\"><Pedal id=\"x\""), false },
        { "raiz em minusculas", EstadoTeste::blocoDeTexto ("<corvana versao=\"3\"><Pedal id=\"x\"/></corvana>"), true },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        p.setStateInformation (c.bloco.getData(), (int) c.bloco.getSize());
        ASSERT_EQ (p.cadeia.size(), 1u);
        EXPECT_EQ (p.cadeia[0]->id, c.aceito ? "x" : "fica");
        // Holds for the accepted case too: a state with no PARAMS element leaves the parameters as
        // they were.
        EXPECT_FLOAT_EQ (EstadoTeste::parametro (p, "saida"), -3.0f);
    }
}

TEST (EstadoArvore, ForaDoThreadDeMensagensOBoardEsperaAAtualizacao)
{
    CorvanaProcessor p;
    // Runs whatever is already queued, so the wait further down is for this state's update.
    AmbienteTeste::bombearMensagens (10);
    const auto bloco = EstadoTeste::blocoDeTexto ("<Corvana versao=\"3\" preset=\"P\"><PARAMS><PARAM id=\"saida\" value=\"-12\"/></PARAMS>"
                                                  "<Pedal id=\"a\" ligado=\"1\" estado=\"0.\"/></Corvana>");
    std::thread ([&] { p.setStateInformation (bloco.getData(), (int) bloco.getSize()); }).join();

    // The parameters at once, on the calling thread; the board later.
    EXPECT_FLOAT_EQ (EstadoTeste::parametro (p, "saida"), -12.0f);
    // Nothing has pumped messages since the call, so the update cannot have run yet. The preset
    // name is checked only after the wait.
    EXPECT_TRUE (p.cadeia.empty());
    EXPECT_TRUE (AmbienteTeste::esperarAte ([&] { return p.cadeia.size() == 1; }));
    EXPECT_EQ (p.nomePreset, "P");
}
