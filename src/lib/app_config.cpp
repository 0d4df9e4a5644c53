// The built-in configuration: identity, main window, content security policy, permission set.
