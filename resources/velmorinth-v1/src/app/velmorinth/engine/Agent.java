package app.velmorinth.engine;

import java.lang.instrument.Instrumentation;

/** The client mod's agent: loaded by -javaagent before the game's main class. */
public final class Agent {
    public static final String ACTIVE_LINE = "[Velmorinth] Velmorinth Engine active";

    private Agent() {}

    public static void premain(String args, Instrumentation instrumentation) {
        System.out.println(ACTIVE_LINE);
        System.out.flush();
    }

    public static void agentmain(String args, Instrumentation instrumentation) {
        premain(args, instrumentation);
    }
}
