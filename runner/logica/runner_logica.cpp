// Decisions of the runner, shared by the Windows program and the Linux host.
